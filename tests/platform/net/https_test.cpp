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

class HttpsTest : public ::testing::Test {
 protected:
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

}  // namespace
}  // namespace mb::net
