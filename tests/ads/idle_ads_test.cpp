// The idle-time interstitial on the fixed step, and the decoy tile's interstitial.
#include <gtest/gtest.h>

#include "ads/ad_world.h"
#include "ads/app_interstitial_ad_manager_admob.h"
#include "ads/interstitial_ad_manager_for_15s.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"

namespace mb {
namespace {

using sdk::AdFormat;
using testing::AdWorld;

// The gate is open and the direct interstitial loaded before the idle timer starts, so in these
// tests only idle time or input decides whether an ad shows.
class IdleAdTest : public ::testing::Test {
 protected:
  AdWorld world;
  ui::Input input{world.engine};
  Interstitial_AdManager_For_15s& idle = Interstitial_AdManager_For_15s::Instance();

  void SetUp() override {
    world.openGate();
    AppInterstitialAdManager_Admob::Instance().LoadAd();
    world.run.frames(2);
    idle.StartInterstitial_AdManager();
  }
};

// The threshold is 15 s: nothing at 14.9 s, one show by 15.1 s. The next 30 s would hold two more
// idle periods, but the open ad blocks them. Closing it restarts the timer and the forced-ad
// countdown.
TEST_F(IdleAdTest, FifteenIdleSecondsShowTheDirectInterstitial) {
  world.run.seconds(14.9);
  EXPECT_EQ(world.direct.shows(AdFormat::Interstitial), 0);
  world.run.seconds(0.2);
  EXPECT_EQ(world.direct.shows(AdFormat::Interstitial), 1);
  world.run.seconds(30);
  EXPECT_EQ(world.direct.shows(AdFormat::Interstitial), 1) << "no idle ad on top of an ad";
  world.direct.close(AdFormat::Interstitial);
  world.run.frames(2);
  EXPECT_LT(idle.timer, 1.f);
  EXPECT_FLOAT_EQ(AdvertisementManager::Instance().forceAdsCountdown, RemoteConfig::forceAdsCountdown);
}

// Holding for 20 s, longer than the threshold, must not count as idle; counting begins on release.
TEST_F(IdleAdTest, AHeldPressKeepsTheTimerAtZero) {
  input.pointerDown(10, 10);
  world.run.seconds(20);
  EXPECT_LT(idle.timer, 0.05f);
  EXPECT_EQ(world.direct.shows(AdFormat::Interstitial), 0);
  input.pointerUp(10, 10);
  world.run.seconds(1);
  EXPECT_GT(idle.timer, 0.9f);
}

// Zero turns the idle ad off; it does not mean "show at once".
TEST_F(IdleAdTest, AThresholdOfZeroNeverShows) {
  RemoteConfig::inactivityThreshold = 0;
  idle.StartInterstitial_AdManager();
  world.run.seconds(40);
  EXPECT_EQ(world.direct.shows(AdFormat::Interstitial), 0);
}

TEST(IdleAdGate, BeforeTheMainSceneEachIdlePeriodIsRefusedAndRestartsTheCountdown) {
  AdWorld world;
  world.openGate().IsShowIdleAds(false);
  auto& idle = Interstitial_AdManager_For_15s::Instance();
  idle.StartInterstitial_AdManager();
  world.run.seconds(15.1);
  EXPECT_LT(idle.timer, 0.5f);
  EXPECT_FLOAT_EQ(AdvertisementManager::Instance().forceAdsCountdown, RemoteConfig::forceAdsCountdown);
  EXPECT_EQ(world.direct.shows(AdFormat::Interstitial), 0);
}

TEST(DecoyTile, ATapShowsAnInterstitialThroughTheDontTouchRequest) {
  AdWorld world;
  auto& ads = world.startedManager();
  ads.IsShowIdleAds(false);  // the reduced gate ignores the main-scene gate and the countdown
  // Half a minute left on the countdown, which would hold back an ordinary request.
  ads.forceAdsCountdown = 30;
  auto& canvas = world.engine.create("Canvas");
  canvas.add<ui::Canvas>();
  auto& tile = world.engine.create("DontTouchButton", &canvas);
  tile.rect().size = {300, 300};
  tile.add<ui::Image>();
  tile.add<ui::Button>();
  tile.add<DontTouchShowAds>();
  ui::Input input(world.engine);
  world.run.frames(1);
  ASSERT_TRUE(input.tap(tile));
  // The ad comes from the mediation network, unlike the idle ad above, which uses the direct one.
  EXPECT_EQ(world.mediation.shows(AdFormat::Interstitial), 1);
  EXPECT_TRUE(ads.isShowingAd);
}

}  // namespace
}  // namespace mb
