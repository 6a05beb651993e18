// Rewarded videos on the real "PlayScene" with the scripted mediation network: the out-of-coin offer,
// the daily bonus's triple, and the ringtone popup that asks for the permission before any video.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/advertisement_manager.h"
#include "core/installed.h"
#include "core/main_use_info.h"
#include "menus/hub_world.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/sdk/fake/scripted_ad_network.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/files.h"
#include "platform/store/prefs.h"
#include "rewards/coin_credit.h"
#include "rewards/daily_bonus_calendar.h"
#include "rewards/popup_daily_bonus.h"
#include "rewards/popup_out_of_coin.h"
#include "storage/popup_set_ring_tone.h"

namespace mb {
namespace {

using sdk::AdFormat;
using testing::HubWorld;

// Member order carries the lifetimes: the network posts into the world's engine and the installed
// services point at the network. Destruction runs backwards, so the services are withdrawn first
// and the engine goes last.
struct RewardedOffers : ::testing::Test {
  HubWorld world;
  // Callbacks of the network run from the engine's main queue, so they take effect only when
  // frames are stepped.
  sdk::Post post = [this](std::function<void()> work) { world.engine.mainQueue().post(std::move(work)); };
  sdk::ScriptedAdNetwork mediation{post};
  core::ServiceScope installed{core::servicesWith({.reachable = true, .sdk = {&mediation}})};

  void start() {
    world.boot();
    world.settle(2);
    // The manager starts once the scene is up, and the half second lets work posted by its start
    // run before a test taps anything.
    AdvertisementManager::Instance().init();
    world.run.seconds(0.5);
  }
  // The video on screen runs to its reward and is closed.
  void watchToTheEnd() {
    // The first frames let the tap's request reach the network; granting a reward needs a video on
    // screen. The reward comes before the close, with time between them, and the last frames
    // deliver the close.
    world.run.frames(2);
    mediation.grantReward();
    world.run.seconds(0.3);
    mediation.close(AdFormat::Rewarded);
    world.run.frames(2);
  }
  std::string coinLabel() { return world.hub().CoinTxt->text(); }
};

TEST_F(RewardedOffers, TwoOutOfCoinVideosAddFortyAndTheLabelShowsEachBalance) {
  // With today's bonus claimed, its popup stays away and cannot cover the coin button or add to
  // the balance.
  store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
  store::prefs().setInt("DAY1", 2);
  start();
  world.hub().OnCoinBtnClick();
  world.settle();
  std::vector<std::string> labels;
  for (int video = 0; video < 2; ++video) {
    world.tap("**/PopupOutOfCoin/**/WatchAdsBtn");
    watchToTheEnd();
    EXPECT_EQ(world.hub().CoinReward->children().size(), 5u) << "the reward's coins are in flight";
    // Past the 1.5 s credit delay, so each label is read after its own coins have landed.
    world.run.seconds(1.6);
    labels.push_back(coinLabel());
    EXPECT_TRUE(world.active("**/PopupOutOfCoin")) << "the offer stays open for another video";
  }
  // Each video adds 20 to the 30 at the start: 50, then 70. A reward paid twice or a label left
  // behind would show up here.
  EXPECT_EQ(labels, (std::vector<std::string>{"50", "70"}));
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 70);
  EXPECT_EQ(mediation.shows(AdFormat::Rewarded), 2);
}

TEST_F(RewardedOffers, TheTriplePaysThreeTimesTheDayOnceAndNotAfterAClaim) {
  // No day is stored, so day 1 is claimable and worth 10, which is what the triple multiplies.
  start();
  ASSERT_TRUE(world.active("**/PopupDailyBonus"));
  world.tap("**/PopupDailyBonus/**/X3Coin");
  watchToTheEnd();
  world.run.seconds(1.6);
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 60) << "30 + 3 x 10";
  // The triple also claims the day, so closing the popup afterwards cannot pay the plain 10 as
  // well.
  EXPECT_EQ(store::prefs().getInt("DAY1"), 2);
  EXPECT_FALSE(PopupDailyBonus::Instance()->X3Coin->activeSelf());

  // Even reached directly, the triple refuses a day that is no longer claimable: no video, no coins.
  PopupDailyBonus::Instance()->OnX3CoinBtnClick();
  world.run.seconds(2);
  // Still the one video from before: the day's state is checked before an ad is requested, so
  // nobody watches one for nothing.
  EXPECT_EQ(mediation.shows(AdFormat::Rewarded), 1);
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 60);
}

TEST_F(RewardedOffers, WithoutThePermissionTheRingtoneButtonOffersNoVideo) {
  os::ScriptedPhoneBridge phone;
  // Declared after the bridge it refers to, and before start(), so the scene already runs on the
  // phone backend.
  testing::InstalledBackend onPhone(phone);
  store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
  store::prefs().setInt("DAY1", 2);
  start();
  testing::TempDir files;
  const std::string wav = (files / "abc.wav").string();
  ASSERT_TRUE(store::files::writeText(wav, "RIFF....WAVE").ok());
  engine::SceneObject* popupObject = world.engine.find("**/PopupSetRingTone");
  ASSERT_NE(popupObject, nullptr);
  // The popup is in the scene but inactive; it is switched on before OnCreate hands it the sound's
  // path.
  popupObject->setActive(true);
  PopupSetRingTone& popup = *popupObject->get<PopupSetRingTone>();
  popup.OnCreate(wav);
  world.settle();

  world.tap("**/PopupSetRingTone/**/SetRingtoneBtn");
  // The permission is checked before the video. The tap opens the system's settings screen
  // instead, and no ad is spent on a ringtone that could not be set.
  EXPECT_EQ(mediation.shows(AdFormat::Rewarded), 0);
  ASSERT_EQ(phone.activityStarts.size(), 1u);
  EXPECT_EQ(phone.activityStarts[0].action, "android.settings.action.MANAGE_WRITE_SETTINGS");

  phone.canWriteSettings = true;  // granted; the next tap buys the set with a video
  world.tap("**/PopupSetRingTone/**/SetRingtoneBtn");
  watchToTheEnd();
  EXPECT_EQ(mediation.shows(AdFormat::Rewarded), 1);
  // Exactly one sound was set, so the refused first tap left nothing behind to run later.
  ASSERT_EQ(phone.defaultSounds.size(), 1u);
  EXPECT_EQ(phone.defaultSounds[0].first, os::kRingtoneTypeRingtone);
  EXPECT_TRUE(popup.Completed->activeSelf());
}

}  // namespace
}  // namespace mb
