/*
 * Follows remote settings from a scripted fetch to the static fields the app reads. serve() sets
 * the document for the next fetch, and create() adds the component and runs the frames in which
 * the dependency check, the fetch and the applying of values complete, so everything scripted must
 * be in place before create(). The results are static and stay when the component is destroyed.
 */
#include "services/remote_config.h"

#include <gtest/gtest.h>

#include "ads/ad_world.h"
#include "platform/store/settings.h"

namespace mb {
namespace {

using testing::AdWorld;

class RemoteConfigTest : public ::testing::Test {
 protected:
  AdWorld world;

  RemoteConfig& create() {
    auto& config = world.engine.create("RemoteConfig").add<RemoteConfig>();
    world.run.frames(4);
    return config;
  }
  // Replaces only the document; the status and failure reason set in nextFetch stay as they are.
  void serve(sdk::ConfigValues document) { world.remote.nextFetch.document = std::move(document); }
  int warnings() const {
    int n = 0;
    // rfind with position 0 matches only at the start of the line, and each match adds one. The
    // whole log is counted, so callers compare against an earlier count.
    for (const auto& line : world.env.logLines()) n += line.rfind("[warning] remote configuration", 0) == 0;
    return n;
  }
};

TEST_F(RemoteConfigTest, OfflineEveryReaderKeepsTheCompiledDefaults) {
  world.remote.nextFetch = {sdk::TaskState::Faulted, sdk::LastFetchStatus::Failure, sdk::FetchFailureReason::Error, {}, 0, 0};
  // Must follow the assignment above, which replaces the document as well. The false served here
  // differs from the default, so it would show if a failed fetch were applied.
  serve({{"isShowAds", store::Json(false)}});
  create();
  EXPECT_TRUE(world.logged("Fetch encountered an error."));
  EXPECT_TRUE(world.logged("Fetch failed for unknown reason"));
  EXPECT_TRUE(RemoteConfig::isShowAds);
  EXPECT_TRUE(RemoteConfig::isShowOpenAds);
  EXPECT_TRUE(RemoteConfig::isShowNativeOverlay);
  EXPECT_FLOAT_EQ(RemoteConfig::forceAdsCountdown, 50);
  EXPECT_FLOAT_EQ(RemoteConfig::inactivityThreshold, 15);
}

TEST_F(RemoteConfigTest, AFetchReplacesTheValuesAndRestartsTheCountdown) {
  serve({{"inactivityThreshold", store::Json(20.9)},
         {"forceAdsCountdown", store::Json(30.5)},
         {"isShowOpenAds", store::Json(false)},
         {"urldownload", store::Json("https://cdn.example/sounds/")}});
  create();
  // A cache expiration of zero asks for fresh values on every start instead of reusing an earlier
  // fetch.
  EXPECT_EQ(world.remote.lastCacheExpiration, 0);
  EXPECT_TRUE(world.logged("RemoteConfig configured and ready!"));
  EXPECT_TRUE(world.logged("Remote data loaded and ready (last fetch time 2023-11-14 22:13:20)."));
  // The threshold is read as a whole number with the fraction cut off, so 20.9 gives 20 and not
  // 21; the countdown keeps its 30.5.
  EXPECT_FLOAT_EQ(RemoteConfig::inactivityThreshold, 20);
  EXPECT_FLOAT_EQ(RemoteConfig::forceAdsCountdown, 30.5f);
  EXPECT_FALSE(RemoteConfig::isShowOpenAds);
  EXPECT_EQ(RemoteConfig::urldownload, "https://cdn.example/sounds/");
  // The advertisement manager has its own countdown field, so the new value must reach it as well
  // as the static one.
  EXPECT_FLOAT_EQ(AdvertisementManager::Instance().forceAdsCountdown, 30.5f);
}

TEST_F(RemoteConfigTest, MissingKeysReadTheDefaultsSentIncludingTheNativeOverlaySwitch) {
  serve({{"isShowAds", store::Json(true)}});
  create();
  // The document holds a single key, so the others can be listed only because the defaults were
  // handed over first.
  auto keys = world.remote.keys();
  for (const char* key : {"isShowOpenAds", "forceAdsCountdown", "inactivityThreshold", "isShowAds",
                          "KBM_is_Show_Collapse", "urldownload", "urlMoreGame", "isShowNativeOverlay"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  EXPECT_TRUE(RemoteConfig::isShowNativeOverlay);
  EXPECT_TRUE(RemoteConfig::isShowOpenAds);
  EXPECT_FLOAT_EQ(RemoteConfig::forceAdsCountdown, 50);
}

TEST_F(RemoteConfigTest, AddressesMustBeWebAddressesOrTheStoreScheme) {
  // The extra scheme counts for the "more" address only: in the third case the same kind of
  // address is taken there and refused for the download.
  store::settings().override("store_url_scheme", "market");
  struct Case {
    const char* more;
    const char* download;
    bool moreTaken;
    bool downloadTaken;
  } cases[] = {
      {"file:///etc/passwd", "file:///home/user/", false, false},
      {"javascript:alert(1)", "ftp://host/sounds/", false, false},
      {"market://details?id=com.memeboard.drumpad", "market://details?id=x", true, false},
      {"https://example.com/more", "http://127.0.0.1:8787/sounds/", true, true},
      {"https://", "http:///nohost", false, false},
  };
  for (const auto& c : cases) {
    // Set again each round because the fields are static and would still hold the last accepted
    // address. A refused address must leave these values untouched.
    RemoteConfig::urlMoreGame = "https://compiled/more";
    RemoteConfig::urldownload = "http://compiled/sounds/";
    int before = warnings();
    serve({{"urlMoreGame", store::Json(c.more)}, {"urldownload", store::Json(c.download)}});
    auto& config = create();
    EXPECT_EQ(RemoteConfig::urlMoreGame, c.moreTaken ? c.more : "https://compiled/more") << c.more;
    EXPECT_EQ(RemoteConfig::urldownload, c.downloadTaken ? c.download : "http://compiled/sounds/") << c.download;
    // Each refused address logs one warning: two when both are refused, one in the market case,
    // none when both are taken.
    EXPECT_EQ(warnings() - before, (c.moreTaken ? 0 : 1) + (c.downloadTaken ? 0 : 1)) << c.more;
    // The component is removed, with a frame for the removal to complete, so the next round starts
    // with a single one.
    world.engine.destroy(config.object());
    world.run.frames(1);
  }
}

TEST_F(RemoteConfigTest, UnavailableDependenciesEndTheChainWithoutAFetch) {
  world.remote.dependencyStatus = sdk::DependencyStatus::UnavailableOther;
  create();
  EXPECT_TRUE(world.logged("[Firebase] Could not resolve all Firebase dependencies: UnavailableOther"));
  EXPECT_EQ(world.remote.fetches, 0);
}

TEST_F(RemoteConfigTest, ADependencyCheckOnAnotherThreadStillAppliesOnTheMainThread) {
  world.remote.checkOnOwnThread = true;
  serve({{"forceAdsCountdown", store::Json(12.0)}});
  world.engine.create("RemoteConfig").add<RemoteConfig>();
  // create() isn't used here because the checker thread has to finish before the first frame runs;
  // the frames then pick up its result on the main thread.
  world.remote.joinChecker();
  world.run.frames(4);
  EXPECT_EQ(world.remote.fetches, 1);
  EXPECT_FLOAT_EQ(RemoteConfig::forceAdsCountdown, 12);
}

TEST_F(RemoteConfigTest, ThrottledAndPendingFetchesOnlyLog) {
  world.remote.nextFetch = {sdk::TaskState::Faulted, sdk::LastFetchStatus::Failure,
                            sdk::FetchFailureReason::Throttled, {}, 0, 1'700'000'060'000};
  create();
  // The throttle end is given in milliseconds since 1970: 1,700,000,000 s is 22:13:20 UTC, and 60
  // s more gives 22:14:20.
  EXPECT_TRUE(world.logged("Fetch throttled until 2023-11-14 22:14:20"));
  EXPECT_FLOAT_EQ(RemoteConfig::forceAdsCountdown, 50);
}

// The scheme is matched without regard to case and needs both slashes. Another scheme passes only
// when it is named in the second argument.
TEST(RemoteAddress, OnlyWebAddressesWithAHost) {
  EXPECT_TRUE(IsAllowedAddress("HTTPS://Example.com"));
  EXPECT_FALSE(IsAllowedAddress("https:/example.com"));
  EXPECT_FALSE(IsAllowedAddress("market://x"));
  EXPECT_TRUE(IsAllowedAddress("market://x", "market"));
  EXPECT_FALSE(IsAllowedAddress(""));
}

}  // namespace
}  // namespace mb
