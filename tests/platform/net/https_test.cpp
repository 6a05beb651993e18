/*
 * Fetches "/secret" from a test HTTPS server through HttpClient and checks which certificates the
 * client accepts. Each test fills an HttpConfig, hands it to its fixture's fetch helper and judges
 * the HttpResponse. The client reports through the FakeMainQueue's poster, and completeOne turns
 * that callback into an optional, so the tests assert that it holds a value before they read it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/net/fake_main_queue.h"
#include "platform/net/http_client.h"
#include "support/http_server.h"

namespace mb::net {
namespace {

using ::testing::HasSubstr;
using mb::testing::completeOne;
using mb::testing::FakeMainQueue;
using mb::testing::HttpsServer;
using mb::testing::LocalAuthority;

class HttpsTest : public ::testing::Test {
 protected:
  // The client lives only for this call, so every fetch starts from its own config. The return
  // value is worked out before the client is destroyed.
  std::optional<HttpResponse> fetch(const HttpConfig& config) {
    HttpClient client(main_.poster(), config);
    return completeOne<HttpResponse>(main_, [&](auto done) { client.get(server_.url("/secret"), done); });
  }

  HttpsServer server_{[](httplib::Server& s) {
    s.Get("/secret", [](const httplib::Request&, httplib::Response& res) { res.set_content("tls", "text/plain"); });
  }};
  FakeMainQueue main_;
};

TEST_F(HttpsTest, SelfSignedCertificateIsRefused) {
  auto response = fetch(HttpConfig{});
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->ok());
  // No HTTP answer came back, so there is no status code to report and only the error text gives
  // the reason.
  EXPECT_EQ(response->status, 0);
  EXPECT_THAT(response->error, HasSubstr("certificate"));
  EXPECT_TRUE(response->body.empty());
}

// Shows the refusal above comes from certificate checking, not from a server that cannot talk TLS.
TEST_F(HttpsTest, SameServerIsAcceptedWhenItsCertificateIsTrusted) {
  HttpConfig config;
  config.caFile = server_.certificateFile().string();
  auto response = fetch(config);
  ASSERT_TRUE(response);
  EXPECT_TRUE(response->ok()) << response->error;
  EXPECT_EQ(response->body, "tls");
}

// The app's extra_ca_file: a local authority trusted besides the system's, certificate checks on.
class ExtraAuthorityTest : public ::testing::Test {
 protected:
  std::optional<HttpResponse> fetchTrusting(const std::filesystem::path& authority) {
    HttpConfig config;
    config.extraCaFile = authority.string();
    HttpClient client(main_.poster(), config);
    return completeOne<HttpResponse>(main_, [&](auto done) { client.get(server_.url("/secret"), done); });
  }

  mb::testing::TempDir dir_;
  // Declaration order matters: local_ is built from dir_ and server_ from local_, and they are
  // destroyed in reverse.
  LocalAuthority local_{dir_ / "local"};
  HttpsServer server_{[](httplib::Server& s) {
                        s.Get("/secret", [](const httplib::Request&, httplib::Response& res) {
                          res.set_content("tls", "text/plain");
                        });
                      },
                      local_};
  FakeMainQueue main_;
};

TEST_F(ExtraAuthorityTest, AServerOfTheExtraAuthorityIsTrusted) {
  auto response = fetchTrusting(local_.authority);
  ASSERT_TRUE(response);
  EXPECT_TRUE(response->ok()) << response->error;
  EXPECT_EQ(response->body, "tls");
}

TEST_F(ExtraAuthorityTest, AServerOfAnotherAuthorityIsRefused) {
  // A proper authority in its own subfolder, but not the one server_ was built with, so adding an
  // extra authority must not switch the checks off.
  LocalAuthority other(dir_ / "other");
  auto response = fetchTrusting(other.authority);
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->ok());
  EXPECT_THAT(response->error, HasSubstr("certificate"));
  EXPECT_TRUE(response->body.empty());
}

TEST_F(ExtraAuthorityTest, AnUnreadableAuthorityFileFailsTheTransfer) {
  // Nothing creates this file. The transfer must still complete with a response, and that response
  // must be a failure.
  auto response = fetchTrusting(dir_ / "missing.pem");
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->ok());
  EXPECT_TRUE(response->body.empty());
}

}  // namespace
}  // namespace mb::net
