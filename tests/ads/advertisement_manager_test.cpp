/*
 * Drives the AdvertisementManager through interstitial, rewarded and banner requests against
 * scripted ad networks on a virtual clock. The tests trigger network events such as a close, a
 * reward or a failed show by hand, then run frames or seconds so that the manager can react.
 * Results are read from the recorded callbacks, the networks' load and show counts, and the
 * manager's public state. Most tests share a fixture whose manager has already started; those that
 * need a remote value set before the start, or a new world per case, build their own.
 */
#include "ads/advertisement_manager.h"

#include <gtest/gtest.h>

#include "ads/ad_world.h"
#include "platform/store/settings.h"

namespace mb {
namespace {

using sdk::AdFormat;
using testing::AdWorld;
using testing::CallLog;
using Calls = std::vector<std::string>;

// The first row meets every condition and each later row breaks just one, so a refusal can be
// traced to a single cause. Only the row with nothing loaded also runs "fail" and asks for a new
// load.
TEST(AdvertisementManagerGate, RefusesInItsOrderAndAFreshStartMayShowAtOnce) {
  struct Case {
    const char* name;
    float countdown;
    bool gate;
    bool remoteSwitch;
    bool pause;
    bool loaded;
    Calls calls;
    bool shown;
  } cases[] = {
      {"fresh start", 0, true, true, false, true, {}, true},
      {"countdown running", 3, true, true, false, true, {"close"}, false},
      {"main scene not entered", 0, false, true, false, true, {"close"}, false},
      {"remote switch off", 0, true, false, false, true, {"close"}, false},
      {"post-ad pause", 0, true, true, true, true, {"close"}, false},
      {"nothing loaded", 0, true, true, false, false, {"close", "fail"}, false},
  };
  // A world per row keeps shows, loads and countdowns from carrying over, and its destructor puts
  // back the RemoteConfig values a row changed.
  for (const auto& c : cases) {
    AdWorld w;
    auto& m = w.startedManager();
    if (!c.loaded) {
      // Filling is turned off before the loaded ad is destroyed, so that no later load can bring
      // one back.
      w.mediation.setFill(AdFormat::Interstitial, false);
      w.mediation.destroy(AdFormat::Interstitial);
    }
    // These are set after the start, because the frames run there would change them: the manager's
    // first frame shuts the gate, for one.
    m.forceAdsCountdown = c.countdown;
    m.IsShowIdleAds(c.gate);
    RemoteConfig::isShowAds = c.remoteSwitch;
    // The flag is the inverse of the pause: true means the wait after the last ad is over.
    m.doneAdsInterval = !c.pause;
    int loadsBefore = w.mediation.loads(AdFormat::Interstitial);
    CallLog calls;
    m.ShowInterstitial(calls.record("close"), calls.record("success"), calls.record("fail"));
    // No frame has run since the request. Refusals therefore have to answer within the call, while
    // the shown ad has run no callback yet although isShowingAd is already true.
    EXPECT_EQ(calls.calls, c.calls) << c.name;
    EXPECT_EQ(w.mediation.shows(AdFormat::Interstitial), c.shown ? 1 : 0) << c.name;
    EXPECT_EQ(m.isShowingAd, c.shown) << c.name;
    EXPECT_EQ(w.mediation.loads(AdFormat::Interstitial) - loadsBefore, c.loaded ? 0 : 1) << c.name;
  }
}

// The switch is turned off before the start, so the manager never has a chance to show a banner. A
// refused interstitial still runs its close callback, which lets the caller's flow go on, and the
// reward is granted as usual.
TEST(AdvertisementManagerSwitch, RemoteSwitchOffHidesInterstitialsAndBannerButRewardsStillWork) {
  AdWorld w;
  RemoteConfig::isShowAds = false;
  auto& m = w.startedManager();
  m.IsShowIdleAds(true);
  CallLog calls;
  m.ShowInterstitial(calls.record("close"), {}, {});
  EXPECT_EQ(calls.calls, Calls{"close"});
  EXPECT_EQ(w.mediation.shows(AdFormat::Interstitial), 0);
  m.ShowBanner();
  EXPECT_FALSE(w.mediation.onScreen(AdFormat::Banner));
  int granted = 0;
  m.ShowRewardedVideo([&] { ++granted; }, {});
  w.run.frames(2);
  w.mediation.grantReward();
  w.run.seconds(0.5);
  EXPECT_EQ(granted, 1);
}

// The member order matters: `world` has to exist before the initialiser of `ads` starts the
// manager in it. That start runs half a second, so the first loads are done when a test body
// begins.
class AdvertisementManagerTest : public ::testing::Test {
 protected:
  AdWorld world;
  AdvertisementManager& ads = world.startedManager();
  CallLog log;

  void request() { ads.ShowInterstitial(log.record("close"), log.record("success"), log.record("fail")); }
};

// The token is compared with the loaded settings and not with a literal, so the test follows the
// settings file. One load of each full-screen format shows that the start does not ask twice.
TEST_F(AdvertisementManagerTest, StartLoadsBothFullScreenAdsAndShowsTheBanner) {
  EXPECT_EQ(world.mediation.extraParameters().at("pisw"), "true");
  EXPECT_EQ(world.attribution.token, store::settings().get("attribution_app_token"));
  EXPECT_EQ(world.mediation.lastAdUnitId(AdFormat::Rewarded), "9b8a7c6d5e4f3a21");
  EXPECT_TRUE(world.attribution.production);
  EXPECT_TRUE(world.appEvents.initialized);
  EXPECT_EQ(world.mediation.loads(AdFormat::Interstitial), 1);
  EXPECT_EQ(world.mediation.loads(AdFormat::Rewarded), 1);
  EXPECT_EQ(world.mediation.lastLoadExtras(AdFormat::Banner).at("adaptive_banner"), "true");
  EXPECT_TRUE(world.mediation.onScreen(AdFormat::Banner));
}

// Success runs once the ad is up and close only after the network reports it closed. By then the
// countdown is back at its full value and the pause has begun.
TEST_F(AdvertisementManagerTest, AShownInterstitialRunsSuccessThenCloseAndPausesForFiveRealSeconds) {
  ads.IsShowIdleAds(true);
  request();
  world.run.frames(2);
  EXPECT_EQ(log.calls, Calls{"success"});
  EXPECT_EQ(world.mediation.loads(AdFormat::Interstitial), 2) << "the next one loads while this one shows";
  world.mediation.close(AdFormat::Interstitial);
  world.run.frames(2);
  EXPECT_EQ(log.calls, (Calls{"success", "close"}));
  EXPECT_FALSE(ads.isShowingAd);
  EXPECT_FALSE(ads.doneAdsInterval);
  EXPECT_FLOAT_EQ(ads.forceAdsCountdown, RemoteConfig::forceAdsCountdown);
  world.engine.time().timeScale = 0;  // the pause runs on real time
  // Game time stands still at this point, so a pause measured in game time would not end. 5.1
  // seconds go just past the five.
  world.run.seconds(5.1);
  EXPECT_TRUE(ads.doneAdsInterval);
}

// The request ends with close and then fail, without success. The stored close event is cleared,
// so it cannot run a second time, and the pause starts as it does after a shown ad.
TEST_F(AdvertisementManagerTest, ADisplayFailureEndsTheRequestAsACloseDoes) {
  ads.IsShowIdleAds(true);
  world.mediation.failNextShow(AdFormat::Interstitial);
  request();
  world.run.frames(2);
  EXPECT_EQ(log.calls, (Calls{"close", "fail"}));
  EXPECT_FALSE(ads.isShowingAd);
  EXPECT_FALSE(ads.InterstitialAdCloseEvent);
  EXPECT_FALSE(ads.doneAdsInterval);
}

TEST_F(AdvertisementManagerTest, FailedInterstitialLoadsRetryEveryFiveSeconds) {
  world.mediation.setFill(AdFormat::Interstitial, false);
  // Starts the chain with one load that fails. The count taken a frame later is the base for the
  // retries.
  world.mediation.load(AdFormat::Interstitial, "u", {});
  world.run.frames(1);
  int loads = world.mediation.loads(AdFormat::Interstitial);
  // Brackets the retry: none at 4.9 seconds, one at 5.1, and a second one after five more, which
  // shows that the wait does not grow.
  world.run.seconds(4.9);
  EXPECT_EQ(world.mediation.loads(AdFormat::Interstitial), loads);
  world.run.seconds(0.2);
  EXPECT_EQ(world.mediation.loads(AdFormat::Interstitial), loads + 1);
  world.run.seconds(5);
  EXPECT_EQ(world.mediation.loads(AdFormat::Interstitial), loads + 2);
}

// The callback waits 0.2 seconds: after one frame and 0.15 seconds nothing has been granted, and
// 0.1 seconds later both the request's callback and the extra event have run once.
TEST_F(AdvertisementManagerTest, TheRewardRunsAFifthOfAGameSecondAfterTheNotification) {
  int granted = 0, extra = 0;
  ads.RewardedVideoSucessfulExtraEvent = [&] { ++extra; };
  ads.ShowRewardedVideo([&] { ++granted; }, log.record("fail"));
  EXPECT_TRUE(ads.isShowingAd);
  world.run.frames(2);
  world.mediation.grantReward();
  world.run.frames(1);
  world.run.seconds(0.15);
  EXPECT_EQ(granted, 0);
  world.run.seconds(0.1);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(extra, 1);
  // Closing after the reward must not grant it again, and must not count as a failure.
  world.mediation.close(AdFormat::Rewarded);
  world.run.frames(2);
  EXPECT_FALSE(ads.isShowingAd);
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_FLOAT_EQ(ads.forceAdsCountdown, RemoteConfig::forceAdsCountdown) << "a rewarded ad restarts the countdown";
}

// Leaving early is not a failure, so neither callback runs. The second load is the replacement
// requested after the first ad was used up.
TEST_F(AdvertisementManagerTest, ARewardedAdClosedWithoutTheRewardRunsNothing) {
  int granted = 0;
  ads.ShowRewardedVideo([&] { ++granted; }, log.record("fail"));
  world.run.frames(2);
  world.mediation.close(AdFormat::Rewarded);
  world.run.seconds(1);
  EXPECT_EQ(granted, 0);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(world.mediation.loads(AdFormat::Rewarded), 2);
}

// A full second is run, longer than the reward delay, so a reward wrongly scheduled by the failure
// would show up here.
TEST_F(AdvertisementManagerTest, ARewardedDisplayFailureRunsTheFailCallback) {
  int granted = 0;
  world.mediation.failNextShow(AdFormat::Rewarded);
  ads.ShowRewardedVideo([&] { ++granted; }, log.record("fail"));
  world.run.seconds(1);
  EXPECT_EQ(log.calls, Calls{"fail"});
  EXPECT_FALSE(ads.isShowingAd);
  EXPECT_EQ(granted, 0);
}

// With the network reachable, a missing ad runs the fail callback. Offline, neither callback runs:
// the log still holds just the one "fail" from the first request, and the only sign is the "No
// internet" line.
TEST_F(AdvertisementManagerTest, NoRewardedAdOrNoNetworkMeansNoReward) {
  world.mediation.destroy(AdFormat::Rewarded);
  ads.ShowRewardedVideo(log.record("success"), log.record("fail"));
  EXPECT_EQ(log.calls, Calls{"fail"});
  core::ServiceScope offline(core::servicesWith({.reachable = false}));
  ads.ShowRewardedVideo(log.record("success"), log.record("fail"));
  EXPECT_EQ(log.calls, Calls{"fail"});
  EXPECT_TRUE(world.logged("No internet"));
}

// The wait doubles with each failure, from 2 up to 2^6 = 64 seconds, and then stays there for the
// seventh and eighth.
TEST_F(AdvertisementManagerTest, EightFailedRewardedLoadsBackOffToSixtyFourSeconds) {
  world.mediation.setFill(AdFormat::Rewarded, false);
  world.mediation.load(AdFormat::Rewarded, "u", {});
  std::vector<double> waits;
  double last = world.engine.time().time;
  int seen = world.mediation.loads(AdFormat::Rewarded);
  // Steps frame by frame and notes the time whenever the load count changes. Rounding to whole
  // seconds removes the fraction of a frame by which a retry comes late.
  while (waits.size() < 8) {
    world.run.frames(1);
    if (world.mediation.loads(AdFormat::Rewarded) == seen) continue;
    seen = world.mediation.loads(AdFormat::Rewarded);
    waits.push_back(std::round(world.engine.time().time - last));
    last = world.engine.time().time;
  }
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
}

TEST_F(AdvertisementManagerTest, BackToBackResetsKeepOneStepPerSecond) {
  RemoteConfig::forceAdsCountdown = 10;
  ads.ResetForce();
  world.run.seconds(3.01);
  EXPECT_FLOAT_EQ(ads.forceAdsCountdown, 7);
  ads.ResetForce();
  ads.ResetForce();
  world.run.seconds(4.01);
  EXPECT_FLOAT_EQ(ads.forceAdsCountdown, 6);
  world.run.seconds(6.01);
  EXPECT_LE(ads.forceAdsCountdown, 0);
}

TEST_F(AdvertisementManagerTest, HideBannerTakesTheBannerOffTheScreen) {
  // An assertion, because hiding proves nothing unless the banner was on the screen first.
  ASSERT_TRUE(world.mediation.onScreen(AdFormat::Banner));
  ads.HideBanner();
  EXPECT_FALSE(world.mediation.onScreen(AdFormat::Banner));
  EXPECT_TRUE(world.logged("Hide banner ads"));
  ads.ShowBanner();
  EXPECT_TRUE(world.mediation.onScreen(AdFormat::Banner));
}

// With the gate shut the close callback runs inside the call, so its exception is thrown there. It
// must be caught and reported together with the name of the step, and not reach the caller.
TEST_F(AdvertisementManagerTest, AFailingCallbackGoesToTheCrashReporter) {
  ads.IsShowIdleAds(false);
  ads.ShowInterstitial([] { throw std::runtime_error("boom"); }, {}, {});
  ASSERT_EQ(world.crashes.exceptions.size(), 1u);
  EXPECT_NE(world.crashes.exceptions[0].find("boom"), std::string::npos);
  EXPECT_EQ(world.crashes.lines, std::vector<std::string>{"Exception occurred in MaxInterstitialAd_Show"});
}

}  // namespace
}  // namespace mb
