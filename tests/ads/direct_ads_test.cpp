// The direct network's managers on the scripted network: app-open ads, the direct interstitial, the
// rectangle banner and the native overlay.
#include <gtest/gtest.h>

#include "ads/ad_world.h"
#include "ads/app_banner_ad_managers.h"
#include "ads/app_interstitial_ad_manager_admob.h"
#include "ads/app_native_overlay_ad_manager.h"
#include "ads/app_open_ad_manager.h"

namespace mb {
namespace {

using sdk::AdFormat;
using testing::AdWorld;
using testing::CallLog;
using Calls = std::vector<std::string>;

// A fixed wall-clock start, so the age of a loaded ad depends only on the seconds a test adds to
// it.
constexpr engine::LocalDateTime kMorning{2024, 3, 4, 8, 0, 0};

// Each test here begins with an app-open ad already loaded: the clock is set before OnInit, and
// three frames let the scripted load finish. Load counts in these tests therefore start at 1, not
// 0.
class AppOpenTest : public ::testing::Test {
 protected:
  AdWorld world;
  AppOpenAdManager& open = AppOpenAdManager::Instance();

  void SetUp() override {
    world.engine.clock().set(kMorning, 0);
    open.OnInit();
    world.run.frames(3);
  }
};

// OnInit is the only call made on any manager, so the interstitial's load is started by it too.
TEST_F(AppOpenTest, StartLoadsEveryDirectFormatWithTheTestDevices) {
  EXPECT_TRUE(open.IsAdAvailable());
  EXPECT_EQ(world.direct.loads(AdFormat::AppOpen), 1);
  EXPECT_EQ(world.direct.loads(AdFormat::Interstitial), 1);
  EXPECT_EQ(world.direct.requestConfiguration().testDeviceIds,
            (std::vector<std::string>{"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"}));
}

TEST_F(AppOpenTest, TheFirstEntryShowsOnceAndAForegroundReturnShowsAgain) {
  open.ShowAppOpenAd_OnlyFirtGame();
  EXPECT_EQ(world.direct.shows(AdFormat::AppOpen), 1);
  world.run.frames(2);
  world.direct.close(AdFormat::AppOpen);
  // Time for the next ad to load, so the refusal below comes from the once-per-run rule and not
  // from a lack of an ad.
  world.run.frames(3);
  open.ShowAppOpenAd_OnlyFirtGame();
  EXPECT_EQ(world.direct.shows(AdFormat::AppOpen), 1) << "one first-entry ad per run";
  world.direct.raiseAppState(sdk::AppState::Background);
  world.direct.raiseAppState(sdk::AppState::Foreground);
  world.run.frames(2);
  EXPECT_EQ(world.direct.shows(AdFormat::AppOpen), 2);
}

TEST_F(AppOpenTest, AForegroundReturnDuringAMediationAdShowsNothing) {
  // Set by hand; no mediation ad runs in this test. The app-open manager has to respect the flag
  // alone, although its own ad is loaded and ready.
  AdvertisementManager::Instance().isShowingAd = true;
  world.direct.raiseAppState(sdk::AppState::Foreground);
  world.run.frames(2);
  EXPECT_EQ(world.direct.shows(AdFormat::AppOpen), 0);
}

// Builds its own world because the fixture's SetUp runs until the load is done, and this test
// needs the moment before that. One frame here plus two later make up the fixture's three.
TEST(AppOpenFirstEntry, BeforeTheLoadShowsNothingAndALaterReturnMay) {
  AdWorld world;
  world.engine.clock().set(kMorning, 0);
  auto& open = AppOpenAdManager::Instance();
  open.OnInit();
  world.run.frames(1);  // initialised; the load is on its way
  open.ShowAppOpenAd_OnlyFirtGame();
  EXPECT_EQ(world.direct.shows(AdFormat::AppOpen), 0);
  EXPECT_EQ(world.direct.loads(AdFormat::AppOpen), 1) << "no second load while one is on its way";
  world.run.frames(2);
  world.direct.raiseAppState(sdk::AppState::Foreground);
  world.run.frames(2);
  EXPECT_EQ(world.direct.shows(AdFormat::AppOpen), 1);
}

// The age limit is exclusive. Loaded at 08:00:00, the ad is still good at 11:59:59 (14399 s) and
// too old at 12:00:00 (14400 s). The return to the foreground then shows nothing but starts load
// 2, and that ad counts its age from noon.
TEST_F(AppOpenTest, AnAdFourHoursOldIsNotAvailableAndANewLoadStarts) {
  // Passing the engine's current unscaled time back in moves only the wall clock, so no engine
  // time passes with the jump.
  world.engine.clock().set(kMorning.plusSeconds(4 * 3600 - 1), world.engine.time().unscaledTime);
  EXPECT_TRUE(open.IsAdAvailable());
  world.engine.clock().set(kMorning.plusSeconds(4 * 3600), world.engine.time().unscaledTime);
  EXPECT_FALSE(open.IsAdAvailable());
  world.direct.raiseAppState(sdk::AppState::Foreground);
  world.run.frames(3);
  EXPECT_EQ(world.direct.shows(AdFormat::AppOpen), 0);
  EXPECT_EQ(world.direct.loads(AdFormat::AppOpen), 2);
  EXPECT_TRUE(open.IsAdAvailable());
}

// The fixture made load 1 and the explicit call makes load 2, which fails. The retry comes about 2
// s later: still 2 loads after 1.9 s, 3 after 2.1 s. The last wait of 4.1 s leaves room for a
// second pause of twice the length.
TEST_F(AppOpenTest, FailedLoadsAreRetriedWithABackOff) {
  world.direct.setFill(AdFormat::AppOpen, false);
  open.LoadAppOpenAd();
  world.run.frames(2);
  world.run.seconds(1.9);
  EXPECT_EQ(world.direct.loads(AdFormat::AppOpen), 2);
  world.run.seconds(0.2);
  EXPECT_EQ(world.direct.loads(AdFormat::AppOpen), 3);
  world.direct.setFill(AdFormat::AppOpen, true);
  world.run.seconds(4.1);
  EXPECT_TRUE(open.IsAdAvailable());
}

// Covers the first entry, the foreground return and a direct ShowAppOpenAd. A refused show must
// not use up the ad, so it is still available at the end.
TEST_F(AppOpenTest, TheRemoteSwitchStopsBothPathsAndTheAdStaysLoaded) {
  RemoteConfig::isShowOpenAds = false;
  open.ShowAppOpenAd_OnlyFirtGame();
  world.direct.raiseAppState(sdk::AppState::Foreground);
  world.run.frames(2);
  open.ShowAppOpenAd();
  EXPECT_EQ(world.direct.shows(AdFormat::AppOpen), 0);
  EXPECT_TRUE(open.IsAdAvailable());
}

class DirectInterstitialTest : public ::testing::Test {
 protected:
  AdWorld world;
  AppInterstitialAdManager_Admob& inter = AppInterstitialAdManager_Admob::Instance();
  CallLog log;

  // The parameters are passed as close, success, fail, but the log keeps the order in which they
  // run, and that order is what the tests compare.
  void request() { inter.ShowInterstitial(log.record("close"), log.record("success"), log.record("fail")); }
};

// The ad is loaded first, so the refusal can only come from the main-scene gate. This path reports
// neither success nor failure, and a caller that waits for the close still goes on.
TEST_F(DirectInterstitialTest, BeforeTheMainSceneOnlyTheCloseRuns) {
  world.openGate().IsShowIdleAds(false);
  inter.LoadAd();
  world.run.frames(2);
  request();
  EXPECT_EQ(log.calls, Calls{"close"});
  EXPECT_EQ(world.direct.shows(AdFormat::Interstitial), 0);
}

// No frame runs after the request, so both callbacks must have run before ShowInterstitial
// returned. The single load is the one the failed request started.
TEST_F(DirectInterstitialTest, NotLoadedRunsFailThenCloseAndStartsALoad) {
  world.openGate();
  request();
  EXPECT_EQ(log.calls, (Calls{"fail", "close"}));
  EXPECT_EQ(world.direct.loads(AdFormat::Interstitial), 1);
}

// Load 1 is the explicit LoadAd; load 2 follows the show and close without a further call from the
// test.
TEST_F(DirectInterstitialTest, AShownAdRunsSuccessThenCloseAndReloads) {
  world.openGate();
  inter.LoadAd();
  world.run.frames(2);
  request();
  world.run.frames(2);
  world.direct.close(AdFormat::Interstitial);
  world.run.frames(2);
  EXPECT_EQ(log.calls, (Calls{"success", "close"}));
  EXPECT_EQ(world.direct.loads(AdFormat::Interstitial), 2);
}

class RectangleTest : public ::testing::Test {
 protected:
  AdWorld world;
  AppBannerRectangleAdManager& rectangle = AppBannerRectangleAdManager::Instance();
};

// The bottom banner may only give way when there is a rectangle to take its place; otherwise the
// screen would be left with no banner at all.
TEST_F(RectangleTest, ShowingBeforeAnyLoadChangesNothing) {
  auto& ads = world.startedManager();
  (void)ads;
  ASSERT_TRUE(world.mediation.onScreen(AdFormat::Banner));
  rectangle.ShowBannerRectangle();
  EXPECT_FALSE(world.direct.onScreen(AdFormat::Rectangle));
  EXPECT_TRUE(world.mediation.onScreen(AdFormat::Banner));
}

TEST_F(RectangleTest, LoadedHiddenThenShownInPlaceOfTheBottomBanner) {
  world.startedManager();
  // Despite its name, this call leaves the rectangle hidden once loaded; ShowBannerRectangle is
  // what puts it on screen and takes the bottom banner off.
  rectangle.LoadAndShowBanner();
  world.run.frames(2);
  EXPECT_FALSE(world.direct.onScreen(AdFormat::Rectangle));
  EXPECT_EQ(world.direct.lastLoadExtras(AdFormat::Rectangle).at("collapsible"), "bottom");
  rectangle.ShowBannerRectangle();
  EXPECT_TRUE(world.direct.onScreen(AdFormat::Rectangle));
  EXPECT_FALSE(world.mediation.onScreen(AdFormat::Banner));
  rectangle.HideBannerRectangle();
  EXPECT_FALSE(world.direct.onScreen(AdFormat::Rectangle));
}

// With the switch off, LoadAndShowBanner still has an effect: it takes down a rectangle already on
// screen. The load count stays at the 1 from before the switch.
TEST_F(RectangleTest, RemoteSwitchOffHidesTheRectangleAndCreatesNone) {
  rectangle.LoadAndShowBanner();
  world.run.frames(2);
  rectangle.ShowBannerRectangle();
  RemoteConfig::isShowAds = false;
  rectangle.LoadAndShowBanner();
  EXPECT_FALSE(world.direct.onScreen(AdFormat::Rectangle));
  EXPECT_EQ(world.direct.loads(AdFormat::Rectangle), 1);
}

// The first retry comes after about 2 s. If the waits double from there (2, 4, 8, 16, 32), loads
// start near 0, 2, 6, 14, 30 and 62 s, which is at most 6 in the 62.1 s run here.
TEST_F(RectangleTest, FailedLoadsBackOffInsteadOfLooping) {
  world.direct.setFill(AdFormat::Rectangle, false);
  rectangle.LoadAndShowBanner();
  world.run.seconds(1);
  EXPECT_EQ(world.direct.loads(AdFormat::Rectangle), 1);
  world.run.seconds(1.1);
  EXPECT_EQ(world.direct.loads(AdFormat::Rectangle), 2);
  world.run.seconds(60);
  EXPECT_LE(world.direct.loads(AdFormat::Rectangle), 6);
}

class NativeOverlayTest : public ::testing::Test {
 protected:
  AdWorld world;
  // This manager is a component on an engine object, not reached through Instance() like the
  // others, so the world's engine owns it.
  AppNativeOverlayAdManager& overlay = world.engine.create("AppNativeOverlayAdManager").add<AppNativeOverlayAdManager>();
};

// A show request without an ad is dropped, not queued: it starts the load, and the caller has to
// ask again once that is done.
TEST_F(NativeOverlayTest, ShowBeforeTheFirstLoadLoadsAndShowsNothing) {
  overlay.ShowAd(false, true);
  EXPECT_FALSE(overlay.isShowingAd);
  EXPECT_EQ(world.direct.loads(AdFormat::NativeOverlay), 1);
  EXPECT_TRUE(world.logged("No available native overlay ad."));
  world.run.frames(2);
  EXPECT_FALSE(world.direct.onScreen(AdFormat::NativeOverlay)) << "not shown when the load completes";
}

TEST_F(NativeOverlayTest, MediumShowsHidesTheBannersAndIgnoresASmallRequest) {
  // Puts the bottom banner on screen, so that its absence after ShowAd means the overlay hid it.
  world.startedManager();
  overlay.LoadAd();
  world.run.frames(2);
  overlay.ShowAd(false, true);
  EXPECT_TRUE(world.direct.onScreen(AdFormat::NativeOverlay));
  ASSERT_TRUE(world.direct.lastStyle());
  EXPECT_EQ(world.direct.lastStyle()->templateId, sdk::NativeTemplate::Medium);
  EXPECT_FALSE(world.mediation.onScreen(AdFormat::Banner));
  // The overlay is still up as medium, so this request for the small template must not restyle it.
  overlay.ShowAd(true, false);
  EXPECT_EQ(world.direct.lastStyle()->templateId, sdk::NativeTemplate::Medium);
  overlay.HideAd();
  EXPECT_FALSE(world.direct.onScreen(AdFormat::NativeOverlay));
  EXPECT_FALSE(world.mediation.onScreen(AdFormat::Banner)) << "hiding does not bring the banners back";
}

}  // namespace
}  // namespace mb
