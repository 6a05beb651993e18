/*
 * Checks the HTTP client against a local server whose routes misbehave in chosen ways: errors, cut
 * or oversized bodies, redirects, stalls and endless drips. A request's result is posted to
 * FakeMainQueue and its callback runs when the test drains that queue, so the tests decide when
 * completions happen. Gate holds requests inside the server, which lets a test act while a
 * transfer is surely under way. Most tests make their own client because its limits are set on
 * construction.
 */
#include "platform/net/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/fake_main_queue.h"
#include "platform/net/reachability.h"
#include "support/http_server.h"

namespace mb::net {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using mb::testing::completeOne;
using mb::testing::FakeMainQueue;
using mb::testing::HttpServer;

// Holds requests to "/stall" inside the server until opened.
class Gate {
 public:
  // Announces the entry before blocking, so waitEntered can return while the request is still
  // held. The 60 s limit frees the server thread if nobody opens the gate.
  void enterAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return open_; });
  }
  // False if no request came within 30 s. The count is never lowered, so once one has entered,
  // later calls return true at once.
  bool waitEntered() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return entered_ > 0; });
  }
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stays open for good: requests that arrive later pass straight through.
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

// Match 1 is the first group of the route's pattern. Those routes accept only digits there, so
// stoi finds a number.
int numberIn(const httplib::Request& request) { return std::stoi(request.matches[1].str()); }

class HttpClientTest : public ::testing::Test {
 protected:
  // Runs before the members die, so the server never waits on a stalled handler.
  void TearDown() override { gate_.open(); }

  // Takes the client as a parameter so that tests can pass one with their own limits. Empty if no
  // completion was queued in time.
  std::optional<HttpResponse> fetch(HttpClient& client, const std::string& path) {
    return completeOne<HttpResponse>(main_, [&](auto done) { client.get(server_.url(path), done); });
  }

  void addRoutes(httplib::Server& s) {
    // Counts each request before routing, redirect hops and unknown paths included. Unhandled lets
    // the normal routes go on to answer it.
    s.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++requests_;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    // Announces 1000 bytes, sends 10, then drops the connection.
    s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        return false;
      });
    });
    s.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(numberIn(req), 'x'), "application/octet-stream");
    });
    // No Content-Length: the size is only known once the bytes arrive.
    s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const size_t total = numberIn(req);
      res.set_chunked_content_provider("application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
        // offset is the number of bytes already sent, so the last chunk shrinks to what is left. A
        // total of 1024 goes out as four chunks of 256, and done ends the body when the sum is
        // reached exactly.
        const std::string chunk(std::min<size_t>(256, total - offset), 'x');
        sink.write(chunk.data(), chunk.size());
        if (offset + chunk.size() == total) sink.done();
        return true;
      });
    });
    s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const int left = numberIn(req);
      // /redirect/5 passes through 4, 3, 2, 1 and 0: five redirects before the body is sent.
      if (left == 0) return res.set_content("landed", "text/plain");
      res.set_redirect("/redirect/" + std::to_string(left - 1));
    });
    // One byte every 100 ms, for ever: fast enough for the low-speed check, never done.
    s.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A failed write, as when the client has hung up, returns false and ends the otherwise
        // endless body.
        return sink.write("x", 1);
      });
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      gate_.enterAndWait();
      res.set_content("late", "text/plain");
    });
  }

  Gate gate_;
  std::atomic<int> requests_{0};
  // Declared after the gate and the counter its handlers use, so the server is destroyed before
  // them.
  HttpServer server_{[this](httplib::Server& s) { addRoutes(s); }};
  FakeMainQueue main_;
};

struct StatusCase {
  const char* path;
  int status;
  bool ok;
  const char* error;
  const char* body;
};

TEST_F(HttpClientTest, ReportsStatusErrorAndBody) {
  const StatusCase cases[] = {
      {"/ok", 200, true, "", "hello"},
      {"/missing", 404, false, "HTTP 404", "no such thing"},
      {"/error", 500, false, "HTTP 500", "broken"},
  };
  HttpClient client(main_.poster());
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.path);
    auto response = fetch(client, c.path);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, c.status);
    EXPECT_EQ(response->ok(), c.ok);
    EXPECT_EQ(response->error, c.error);
    // An HTTP error keeps the body the server sent with it, unlike the failed transfers in the
    // tests below.
    EXPECT_EQ(response->body, c.body);
  }
}

TEST_F(HttpClientTest, TruncatedBodyFails) {
  HttpClient client(main_.poster());
  auto response = fetch(client, "/truncated");
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->ok());
  // The status line arrived before the connection broke, so 200 is reported together with an
  // error. The ten bytes received are thrown away, not passed off as a body.
  EXPECT_EQ(response->status, 200);
  EXPECT_FALSE(response->error.empty());
  EXPECT_TRUE(response->body.empty());
}

TEST_F(HttpClientTest, BodyCapFailsCleanlyWithOrWithoutContentLength) {
  struct CapCase {
    const char* path;
    bool ok;
  };
  // A body of exactly 1024 bytes is allowed and one byte more is not. The plain routes announce
  // their size up front; the chunked ones do not, so there the client has to count while
  // receiving.
  const CapCase cases[] = {
      {"/bytes/1024", true},
      {"/bytes/1025", false},
      {"/chunked/1024", true},
      {"/chunked/4096", false},
  };
  HttpConfig config;
  config.maxBodyBytes = 1024;
  HttpClient client(main_.poster(), config);
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.path);
    auto response = fetch(client, c.path);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->ok(), c.ok) << response->error;
    if (c.ok) {
      EXPECT_EQ(response->body.size(), 1024u);
    } else {
      EXPECT_EQ(response->error, "response body exceeds the limit of 1024 bytes");
      EXPECT_TRUE(response->body.empty());
    }
  }
}

TEST_F(HttpClientTest, FollowsFiveRedirectsButNotSix) {
  HttpClient client(main_.poster());
  auto five = fetch(client, "/redirect/5");
  ASSERT_TRUE(five);
  EXPECT_TRUE(five->ok()) << five->error;
  EXPECT_EQ(five->body, "landed");

  auto six = fetch(client, "/redirect/6");
  ASSERT_TRUE(six);
  EXPECT_FALSE(six->ok());
  // The redirect that went over the limit is the last response received, so its own status is
  // reported.
  EXPECT_EQ(six->status, 302);
  EXPECT_THAT(six->error, HasSubstr("redirects"));
  EXPECT_TRUE(six->body.empty());
}

TEST_F(HttpClientTest, CompletionRunsOnTheDrainingThreadOnly) {
  HttpClient client(main_.poster());
  std::atomic<int> calls{0};
  std::thread::id ranOn;
  client.get(server_.url("/ok"), [&](HttpResponse) {
    ranOn = std::this_thread::get_id();
    ++calls;
  });
  ASSERT_TRUE(main_.waitForQueued(1));
  // The completion is queued by now but has not run, which shows that the worker only posts it.
  EXPECT_EQ(calls.load(), 0);
  EXPECT_EQ(main_.drain(), 1u);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(HttpClientTest, StalledTransferDoesNotHoldUpOthers) {
  HttpClient client(main_.poster());
  std::vector<std::string> bodies;
  client.get(server_.url("/stall"), [&](HttpResponse r) { bodies.push_back(r.body); });
  // Makes sure the first request is held inside the server before the second starts.
  ASSERT_TRUE(gate_.waitEntered());
  client.get(server_.url("/ok"), [&](HttpResponse r) { bodies.push_back(r.body); });
  // Only the second request can be queued here, because the gate is still closed. A client that
  // handled one transfer at a time would run into the time-out.
  ASSERT_TRUE(main_.waitForQueued(1));
  main_.drain();
  gate_.open();
  ASSERT_TRUE(main_.waitForQueued(1));
  main_.drain();
  EXPECT_THAT(bodies, ElementsAre("hello", "late"));
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsATransferInFlight) {
  bool called = false;
  {
    HttpClient client(main_.poster());
    client.get(server_.url("/stall"), [&](HttpResponse) { called = true; });
    // Without this wait the client could be destroyed before the request had reached the server,
    // and the test would not cover a transfer in flight.
    ASSERT_TRUE(gate_.waitEntered());
  }
  // The gate is still closed, so the client's destructor came back without an answer from the
  // server, and the cancelled transfer queued nothing.
  EXPECT_EQ(main_.drain(), 0u);
  EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, CompletionQueuedBeforeDestructionDoesNothing) {
  bool called = false;
  {
    HttpClient client(main_.poster());
    client.get(server_.url("/ok"), [&](HttpResponse) { called = true; });
    ASSERT_TRUE(main_.waitForQueued(1));
  }
  // The queued function does run and is counted, but it finds its client gone and leaves the
  // callback alone. Callbacks may therefore capture things that live only as long as the client.
  EXPECT_EQ(main_.drain(), 1u);
  EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, NothingListeningGivesAConnectError) {
  std::string url;
  int port = 0;
  {
    // Started only to learn a port that was free a moment ago. It is closed again at the end of
    // the block, so nothing listens there.
    HttpServer gone([](httplib::Server&) {});
    url = gone.url("/ok");
    port = gone.port();
  }
  HttpClient client(main_.poster());
  auto response = completeOne<HttpResponse>(main_, [&](auto done) { client.get(url, done); });
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->ok());
  // Zero means that no HTTP response came at all.
  EXPECT_EQ(response->status, 0);
  EXPECT_THAT(response->error, HasSubstr("Failed to connect to 127.0.0.1 port " + std::to_string(port)));
}

TEST_F(HttpClientTest, StalledTransferIsAborted) {
  HttpConfig config;
  // The held request sends no bytes, so it falls below 1 byte per second and is given up after
  // about a second, long before the gate's own limit.
  config.lowSpeedBytesPerSecond = 1;
  config.lowSpeedSeconds = 1;
  HttpClient client(main_.poster(), config);
  auto response = fetch(client, "/stall");
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->ok());
  EXPECT_THAT(response->error, HasSubstr("too slow"));
}

TEST_F(HttpClientTest, ASlowDripEndsAtTheTransferTimeOut) {
  HttpConfig config;
  // The drip sends about ten bytes a second and so never counts as stalled; only a limit on the
  // whole transfer can end it.
  config.transferTimeoutSeconds = 1;
  HttpClient client(main_.poster(), config);
  auto response = fetch(client, "/drip");
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->ok());
  EXPECT_THAT(response->error, HasSubstr("timed out"));
}

TEST_F(HttpClientTest, RequestsFailWithoutTouchingTheNetworkWhileForcedOffline) {
  // The override outlasts this test unless it is cleared. A destructor does that even when a
  // failed ASSERT returns early, so later tests are not left offline.
  struct ClearOverride {
    ~ClearOverride() { setReachabilityOverride(std::nullopt); }
  } clear;
  HttpClient client(main_.poster());
  setReachabilityOverride(false);
  auto offline = fetch(client, "/ok");
  ASSERT_TRUE(offline);
  EXPECT_FALSE(offline->ok());
  EXPECT_EQ(offline->error, "network is off");
  // The server saw nothing, so the request was refused before any connection was made. It still
  // completes through the queue like any other.
  EXPECT_EQ(requests_.load(), 0);

  setReachabilityOverride(true);
  auto online = fetch(client, "/ok");
  ASSERT_TRUE(online);
  EXPECT_TRUE(online->ok()) << online->error;
  // The same client works again once the override says online, and this is the first request to
  // reach the server.
  EXPECT_EQ(requests_.load(), 1);
}

}  // namespace
}  // namespace mb::net
