// The settings and rating popups of the main scene, driven by taps on the real "PlayScene".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/installed.h"
#include "core/player_data.h"
#include "localization/localization_text.h"
#include "menus/hub_world.h"
#include "menus/rate.h"
#include "menus/setting_manager.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/sdk/consent/scripted_consent.h"
#include "platform/store/prefs.h"
#include "platform/store/settings.h"
#include "rewards/daily_bonus_calendar.h"

namespace mb {
namespace {

using testing::HubWorld;

// The plain world without ad networks, for tests that look at the popups and not at banners. The
// bonus counts as taken, since it would otherwise open by itself over the hub the tests tap on.
struct SmallPopups : ::testing::Test {
  HubWorld world;

  void SetUp() override {
    store::prefs().setInt("COUNTDAY", 0);
    store::prefs().setInt("DAY1", 2);
    store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
    world.boot();
    world.settle();
  }
};

// Three, four and five stars: only five opens a store page, and only five stops the review button
// from opening the popup again.
struct RatingCase {
  int stars;
  size_t storePagesOpened;
  bool reviewOpensAgain;
};

// With ad networks that fill, so the banners the review button asks for show.
class Rating : public ::testing::TestWithParam<RatingCase> {
 protected:
  void SetUp() override {
    store::prefs().setInt("COUNTDAY", 0);
    store::prefs().setInt("DAY1", 2);
    store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
    world.boot();
    // Extra settling, so that the bottom banner is up before a test begins to follow it.
    world.settle(3);
  }
  testing::AdsHubWorld world;
};

TEST_P(Rating, FillsTheFirstStarsRemembersTheRatingAndCloses) {
  const RatingCase& c = GetParam();
  // Replaced before the star is tapped, so the page expected below is this prefix followed by the
  // app's id, whatever the normal setting holds.
  store::settings().override("store_page_url_prefix", "https://store.test/app?id=");
  world.hub().OnReviewFeedBackBtnClick();
  world.settle();
  // Fetched while the popup is open and used after it closes: closing deactivates the object and
  // keeps it, so the star colours can still be read.
  Rate& rate = *world.hub().PopupRate->get<Rate>();

  world.tap("**/PopupRate/**/Star" + std::to_string(c.stars));

  // For three stars, indices 0, 1 and 2 take the chosen tint and the rest keep the default one.
  for (size_t i = 0; i < rate.stars.size(); ++i)
    EXPECT_EQ(rate.stars[i]->color(), static_cast<int>(i) < c.stars ? rate.selectTint : rate.defTint) << "star " << i;
  EXPECT_FALSE(world.active("**/PopupRate"));
  // Stored for every rating, three and four stars included, so this key alone does not decide
  // whether the review button opens the popup again.
  EXPECT_EQ(store::prefs().getInt(Rate::HAS_RATED_KEY, 0), 1);
  // An ASSERT, because the next check indexes the list and would read past an empty one.
  ASSERT_EQ(world.launches.size(), c.storePagesOpened);
  if (c.storePagesOpened) {
    EXPECT_EQ(world.launches[0].back(), "https://store.test/app?id=com.memeboard.soundboard");
  }

  world.settle(2);
  // The baseline for the second press: the ads must be back as they were before the review button
  // is tried again.
  ASSERT_FALSE(world.rectangleShown()) << "the closed rating gave the bottom banner back";
  ASSERT_TRUE(world.bannerShown());
  world.hub().OnReviewFeedBackBtnClick();
  world.settle(2);
  EXPECT_EQ(world.active("**/PopupRate"), c.reviewOpensAgain);
  EXPECT_EQ(world.rectangleShown(), c.reviewOpensAgain)
      << "after five stars the review button does nothing at all, banners included";
  EXPECT_EQ(world.bannerShown(), !c.reviewOpensAgain);
  EXPECT_EQ(world.launches.size(), c.storePagesOpened) << "and opens no store page again";
}

INSTANTIATE_TEST_SUITE_P(Stars, Rating,
                         ::testing::Values(RatingCase{3, 0, true}, RatingCase{4, 0, true}, RatingCase{5, 1, false}),
                         [](const auto& info) { return std::to_string(info.param.stars) + "Stars"; });

TEST_F(SmallPopups, HideRateNoAdsClosesTheRatingPanel) {
  world.hub().OnReviewFeedBackBtnClick();
  world.settle();
  Rate& rate = *world.hub().PopupRate->get<Rate>();
  ASSERT_TRUE(rate.RatePanel->activeSelf());
  // Called directly, without a tap, so the panel's closing is checked apart from any button that
  // leads to it.
  rate.HideRateNoAds();
  EXPECT_FALSE(rate.RatePanel->activeSelf());
  EXPECT_EQ(store::prefs().getInt(Rate::HAS_RATED_KEY, 0), 0) << "closing is no rating";
}

TEST_F(SmallPopups, VibrationSwitchIsStoredAndOnlyTurningItOnVibrates) {
  os::ScriptedPhoneBridge phone;
  // Installed before the settings open, because the popup decides there whether vibration is
  // available. Declared after the bridge, it is also taken away before the bridge goes.
  testing::InstalledBackend onPhone(phone);
  world.hub().OnSettingBtnClick();
  world.settle();

  world.tap("**/PopupSetting/**/ShakeBtn");
  EXPECT_EQ(store::prefs().getInt("IsVibrateEnable", 1), 0);
  EXPECT_TRUE(phone.vibrations.empty());
  world.tap("**/PopupSetting/**/ShakeBtn");
  EXPECT_EQ(store::prefs().getInt("IsVibrateEnable", 1), 1);
  // One entry after two taps: switching off stays still, and switching on gives a single pulse.
  EXPECT_EQ(phone.vibrations, std::vector<int>{100});
}

TEST_F(SmallPopups, OnTheDesktopTheVibrationSwitchShowsAsUnavailable) {
  // Stored as on, so that "unavailable" must come from the platform and a toggle that got through
  // would show as 0.
  store::prefs().setInt("IsVibrateEnable", 1);
  world.hub().OnSettingBtnClick();
  world.settle();
  SettingManager& settings = *world.hub().PopupSetting->get<SettingManager>();
  EXPECT_FALSE(settings.vibrationAvailable);
  EXPECT_FALSE(settings.ShakeBtn->interactable());
  EXPECT_EQ(world.engine.find("**/PopupSetting/**/ShakeBtn/State")->get<LocalizationText>()->key, "settings_unavailable");

  // Goes past the disabled button, so the refusal has to lie in the method itself.
  settings.ToggleVibration();  // even when reached directly
  EXPECT_EQ(store::prefs().getInt("IsVibrateEnable", 1), 1) << "the stored choice stays";
}

TEST_F(SmallPopups, ThePrivacyEntryShowsTheChoiceAndChangesIt) {
  sdk::consent::ScriptedConsent consent;
  // Declared after the consent object, so the scope that points to it ends first.
  core::ServiceScope withConsent(core::servicesWith({.consent = &consent}));
  world.hub().OnSettingBtnClick();
  world.settle();
  // Looks the label up at every call and returns its key, which stays the same in every language.
  auto shown = [&] { return world.engine.find("**/PopupSetting/**/PrivacyBtn/State")->get<LocalizationText>()->key; };
  EXPECT_EQ(shown(), "privacy_unknown");
  struct Case {
    sdk::consent::Decision choice;
    const char* key;
  } cases[] = {
      {sdk::consent::Decision::Consented, "privacy_consented"},
      {sdk::consent::Decision::None, "privacy_consented"},  // closed without a choice: it stays
      {sdk::consent::Decision::Refused, "privacy_refused"},
  };
  for (const Case& c : cases) {
    world.tap("**/PopupSetting/**/PrivacyBtn");
    ASSERT_TRUE(consent.formOnScreen()) << c.key;
    consent.answer(c.choice);
    EXPECT_EQ(shown(), c.key);
  }
  // Three taps show the form three times: a choice already made does not keep it from opening
  // again.
  EXPECT_EQ(consent.shows, 3);
}

TEST_F(SmallPopups, SoundEffectsSwitchMutesTheInterfaceSoundsForTheRun) {
  world.hub().OnSettingBtnClick();
  world.settle();
  SettingManager& settings = *world.hub().PopupSetting->get<SettingManager>();
  ASSERT_NE(settings.source, nullptr);

  world.tap("**/PopupSetting/**/SfxBtn");
  EXPECT_FALSE(settings.isSfxOn);
  // The switch works through the popup's own audio source, so the mute flag shows that the effect
  // follows the setting.
  EXPECT_TRUE(settings.source->mute());
  world.tap("**/PopupSetting/**/SfxBtn");
  EXPECT_FALSE(settings.source->mute());

  world.tap("**/PopupSetting/**/CloseBtn");
  EXPECT_FALSE(world.active("**/PopupSetting"));
}

}  // namespace
}  // namespace mb
