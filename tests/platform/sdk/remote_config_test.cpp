/*
 * Checks how remote configuration is parsed, fetched, activated and read. Reads go through a
 * client that starts from defaults and takes on a fetched document at activation, not before. The
 * first tests use a scripted client whose documents are set in the code; the later ones run
 * HttpRemoteConfig against a local server with a clock the test moves by hand. Completions arrive
 * on later frames, so the helpers step the world until the callback has run.
 */
#include "platform/sdk/remote_config_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/sdk/fake/scripted_remote_config.h"
#include "platform/sdk/http/http_remote_config.h"
#include "platform/sdk/sdk_world.h"
#include "support/http_server.h"

namespace mb::sdk {
namespace {

using mb::testing::HttpServer;
using mb::testing::SdkWorld;

TEST(RemoteConfigDocument, TakesOnlyAJsonObject) {
  // The top level must be an object. An empty one is valid, while arrays, bare strings, truncated
  // text and empty text are errors.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {R"({"isShowAds": false, "forceAdsCountdown": 30.5})", true},
      {"{}", true},
      {"[1, 2]", false},
      {"\"isShowAds\"", false},
      {"{\"isShowAds\": tru", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parseRemoteConfigDocument(c.text).ok(), c.ok) << c.text;
  auto values = parseRemoteConfigDocument(R"({"a": 1, "b": "x"})");
  ASSERT_TRUE(values);
  EXPECT_EQ(values->size(), 2u);
}

// A client whose fetch brings a scripted document at once.
struct ScriptedClient {
  SdkWorld world;
  ScriptedRemoteConfig client{world.post()};

  void fetchAndActivate(ConfigValues document) {
    client.nextFetch.document = std::move(document);
    bool done = false;
    client.fetchAndActivate([&](bool) { done = true; });
    // Fetching and activating each finish on a later frame, so a few frames are stepped before
    // done is checked.
    world.frames(3);
    ASSERT_TRUE(done);
  }
};

TEST(RemoteConfigReads, WrongTypeReadsTheDefaultAndUnknownKeysReadEmpty) {
  ScriptedClient s;
  s.client.setDefaults({{"isShowAds", true}, {"forceAdsCountdown", 50.0}, {"urlMoreGame", std::string("https://a/")}},
                       {});
  // The first three values have the wrong type: a string for a bool, a bool for a double and a
  // number for a string. Each read therefore gives its default of true, 50.0 or the address.
  // inactivityThreshold has no default, but its type fits, so 20.9 is read.
  s.fetchAndActivate({{"isShowAds", store::Json("no")},
                      {"forceAdsCountdown", store::Json(true)},
                      {"urlMoreGame", store::Json(3)},
                      {"inactivityThreshold", store::Json(20.9)}});
  EXPECT_TRUE(s.client.getBool("isShowAds"));
  EXPECT_DOUBLE_EQ(s.client.getDouble("forceAdsCountdown"), 50.0);
  EXPECT_EQ(s.client.getString("urlMoreGame"), "https://a/");
  EXPECT_DOUBLE_EQ(s.client.getDouble("inactivityThreshold"), 20.9);
  // A key with neither a default nor a value reads as false, zero or an empty string.
  EXPECT_FALSE(s.client.getBool("isShowNativeOverlay"));
  EXPECT_EQ(s.client.getString("nothing"), "");
  EXPECT_EQ(s.client.getLong("nothing"), 0);
}

TEST(RemoteConfigReads, KeysListDefaultsAndActivatedValuesByPrefix) {
  ScriptedClient s;
  s.client.setDefaults({{"isShowAds", true}, {"config_level_s1", int64_t{1}}}, {});
  s.fetchAndActivate({{"config_level_s2", store::Json(2)}, {"isShowAds", store::Json(false)}});
  // The list joins default and activated keys in sorted order, and isShowAds, present in both,
  // appears once.
  EXPECT_EQ(s.client.keys(), (std::vector<std::string>{"config_level_s1", "config_level_s2", "isShowAds"}));
  EXPECT_EQ(s.client.keys("config_level_s"), (std::vector<std::string>{"config_level_s1", "config_level_s2"}));
  EXPECT_EQ(s.client.getLong("config_level_s2"), 2);
}

TEST(RemoteConfigReads, ValuesChangeOnlyOnActivation) {
  ScriptedClient s;
  s.client.setDefaults({{"isShowAds", true}}, {});
  s.client.nextFetch.document = {{"isShowAds", store::Json(false)}};
  std::optional<TaskState> state;
  s.client.fetch(0, [&](TaskState t) { state = t; });
  s.world.frames(2);
  ASSERT_EQ(state, TaskState::Completed);
  // The fetched false is held back until activation, so the default is still read although the
  // fetch has completed.
  EXPECT_TRUE(s.client.getBool("isShowAds"));
  std::optional<bool> changed;
  s.client.activate([&](bool c) { changed = c; });
  EXPECT_FALSE(changed.has_value()) << "activation completes on a later frame";
  s.world.frames(2);
  EXPECT_EQ(changed, true);
  EXPECT_FALSE(s.client.getBool("isShowAds"));
}

class HttpRemoteConfigTest : public ::testing::Test {
 protected:
  // The server's handler runs on its own thread, so the counter and the status are atomic. body is
  // a plain string, so change it just between fetches, when no request is being answered.
  std::atomic<int> requests{0};
  std::atomic<int> status{200};
  std::string body = R"({"isShowAds": false, "inactivityThreshold": 20.9})";
  HttpServer server{[this](httplib::Server& s) {
    s.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.status = status;
      res.set_content(body, "application/json");
    });
  }};
  SdkWorld world;
  int64_t nowMs = 1'800'000'000'000;
  HttpRemoteConfig client{world.http(), world.post(),
                          HttpRemoteConfigOptions{server.url("/config.json"), 3, 60, [this] { return nowMs; }}};

  // Waits until the fetch has ended. If it never does, Canceled is returned, which no test
  // expects, so a timeout cannot pass for a result.
  TaskState fetch(double cacheExpiration = 0) {
    std::optional<TaskState> state;
    client.fetch(cacheExpiration, [&](TaskState t) { state = t; });
    EXPECT_TRUE(world.runUntil([&] { return state.has_value(); }));
    return state.value_or(TaskState::Canceled);
  }
};

TEST_F(HttpRemoteConfigTest, FetchesTheDocumentAndRecordsItsTime) {
  std::optional<DependencyStatus> dependencies;
  client.checkAndFixDependencies([&](DependencyStatus d) { dependencies = d; });
  // The dependency check answers within the call; no frames are stepped before this line.
  EXPECT_EQ(dependencies, DependencyStatus::Available);
  EXPECT_EQ(fetch(), TaskState::Completed);
  EXPECT_EQ(client.info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(client.info().fetchTimeMs, nowMs);
  bool activated = false;
  client.activate([&](bool) { activated = true; });
  world.frames(2);
  ASSERT_TRUE(activated);
  EXPECT_FALSE(client.getBool("isShowAds"));
  EXPECT_DOUBLE_EQ(client.getDouble("inactivityThreshold"), 20.9);
}

TEST_F(HttpRemoteConfigTest, ServerErrorsAndBadDocumentsFailWithReasonError) {
  status = 500;
  EXPECT_EQ(fetch(), TaskState::Faulted);
  EXPECT_EQ(client.info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(client.info().lastFetchFailureReason, FetchFailureReason::Error);
  status = 200;
  // With the status back at 200, the failure can come just from the document, which is not valid
  // JSON.
  body = "[not an object]";
  nowMs += 1000;
  EXPECT_EQ(fetch(), TaskState::Faulted);
  EXPECT_EQ(client.info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(HttpRemoteConfigTest, CacheExpirationAnswersFromTheLastDocument) {
  EXPECT_EQ(fetch(), TaskState::Completed);
  nowMs += 10'000;
  // The last document is 10 seconds old, within the 3600 allowed, so no request is sent and the
  // count stays at 1. An expiration of 0 goes to the server again.
  EXPECT_EQ(fetch(3600), TaskState::Completed);
  EXPECT_EQ(requests.load(), 1);
  EXPECT_EQ(fetch(0), TaskState::Completed);
  EXPECT_EQ(requests.load(), 2);
}

TEST_F(HttpRemoteConfigTest, TooManyFetchesAreThrottledUntilTheWindowPasses) {
  // The clock stands still, so these three fetches fill the window and the fourth is refused
  // without reaching the server.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fetch(), TaskState::Completed);
  EXPECT_EQ(fetch(), TaskState::Faulted);
  EXPECT_EQ(client.info().lastFetchFailureReason, FetchFailureReason::Throttled);
  EXPECT_EQ(client.info().throttledEndTimeMs, nowMs + 60'000);
  EXPECT_EQ(requests.load(), 3);
  // Moves the clock exactly to throttledEndTimeMs, the first moment at which fetching is allowed
  // again.
  nowMs += 60'000;
  EXPECT_EQ(fetch(), TaskState::Completed);
}

TEST(HttpRemoteConfigOffline, AnUnreachableServiceFails) {
  SdkWorld world;
  HttpRemoteConfig client{world.http(), world.post(), HttpRemoteConfigOptions{"http://127.0.0.1:9/config.json", 5, 60, {}}};
  std::optional<TaskState> state;
  client.fetch(0, [&](TaskState t) { state = t; });
  ASSERT_TRUE(world.runUntil([&] { return state.has_value(); }));
  EXPECT_EQ(*state, TaskState::Faulted);
  // A failed connection gives the same reason as a server error; Throttled is kept for refusals by
  // the client itself.
  EXPECT_EQ(client.info().lastFetchFailureReason, FetchFailureReason::Error);
}

}  // namespace
}  // namespace mb::sdk
