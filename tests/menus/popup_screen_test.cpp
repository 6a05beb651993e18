// The hub of the main scene on the real "PlayScene": its set-up order, the coin label, the favourites
// switch without an ad network, the side menu, the banner rule around the popups it opens, and what
// Random shows of the meme it plays.
#include "menus/popup_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/advertisement_manager.h"
#include "catalogue/meme_manager_data.h"
#include "core/main_use_info.h"
#include "core/player_data.h"
#include "localization/custom_localization.h"
#include "localization/popup_language_drop_down.h"
#include "menus/hub_world.h"
#include "menus/popup_notification.h"
#include "platform/engine/random.h"
#include "platform/store/prefs.h"
#include "playback/game_manage.h"
#include "playback/sound_button.h"
#include "rewards/daily_bonus_calendar.h"
#include "soundboard/swipe_controller.h"

namespace mb {
namespace {

using testing::HubWorld;

// Runs `enabled` each time its object becomes active.
class OnEnable : public engine::Component {
 public:
  explicit OnEnable(std::function<void()> enabled) : enabled_(std::move(enabled)) {}

 protected:
  // Runs synchronously while its object is being activated, so the callback sees the hub just as
  // it was at the step that opened the object.
  void onEnable() override { enabled_(); }

 private:
  std::function<void()> enabled_;
};

// The daily bonus was claimed today, so it does not open by itself.
void bonusTakenToday() {
  // COUNTDAY counts from zero and the DAY keys from one, so day 0 goes with DAY1, as day 6 goes
  // with DAY7 in the table below. Callers run this between building the world and booting it,
  // because the hub decides about the bonus on its first frame.
  store::prefs().setInt("COUNTDAY", 0);
  store::prefs().setInt("DAY1", 2);
  // The stamp is a whole date in one number, in the form the table below writes as 20240304, so it
  // has to come from the world's own clock and not from the day the test runs.
  store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
}

// Two probes record the order from inside the set-up: one fires when the bonus popup becomes
// active, the other when the grid builds its first tile. What each finds already done, or still
// undone, places the steps around it.
TEST(PopupScreenSetUp, RunsItsStepsInOrderOnTheFirstFrame) {
  HubWorld world;
  store::prefs().setInt("FIRSTGAME", 1);
  // An amount other than the first-start 30, so a label that reads 42 can only have been filled
  // from the wallet.
  MainUseInfo::Instance().Coins(42);
  world.boot();
  PopupScreen& hub = world.hub();
  // Everything goes into one string, so a single comparison covers all the steps and a failure
  // prints the whole state at that moment.
  auto state = [&] {
    return "coins=" + hub.CoinTxt->text() + " favourites=" + (hub.FavAndHomeToggle->isOn() ? "on" : "off") +
           " backdrop=" + (hub.Background->activeSelf() ? "shown" : "hidden") +
           " bonus=" + (hub.DailyBonusObj->activeSelf() ? "shown" : "hidden") +
           " tiles=" + std::to_string(world.tiles().size()) +
           " idleAds=" + (AdvertisementManager::Instance().IsShowIdleAds() ? "on" : "off") +
           " version=" + hub.VersionTxt->text();
  };
  // Leaves out what the bonus probe has already settled and the tile count, which is still
  // changing while the grid builds.
  auto laterSteps = [&] {
    return std::string("bonus=") + (hub.DailyBonusObj->activeSelf() ? "shown" : "hidden") +
           " idleAds=" + (AdvertisementManager::Instance().IsShowIdleAds() ? "on" : "off") +
           " version=" + hub.VersionTxt->text();
  };
  // The probes append here in the order they fire, so comparing the whole vector checks their
  // order as well as their contents.
  std::vector<std::string> seen;
  hub.DailyBonusObj->add<OnEnable>([&] { seen.push_back("bonus opens: " + state()); });
  // A copy of the original template, kept because the next statement overwrites the grid's member.
  // The wrapper holds it by value and builds the real tile from it after taking its note.
  engine::Template tile = world.grid().pictureTileTemplate;
  bool built = false;
  world.grid().pictureTileTemplate = {tile.name, [&, tile](engine::SceneObject& root) {
                                        if (!built) seen.push_back("grid builds: " + laterSteps());
                                        // The template is built once for every tile it makes, but
                                        // the order of the steps shows at the first one, so the
                                        // flag keeps the later ones out of the record.
                                        built = true;
                                        tile.build(root);
                                      }};
  // Turned on by hand so that "backdrop=hidden" later proves the hub hides it, and not merely that
  // nobody had shown it.
  hub.Background->setActive(true);
  ASSERT_EQ(hub.CoinTxt->text(), "") << "nothing is set up before the hub's first frame";

  world.settle();

  // Read from the top: coins, favourites switch and backdrop are done before the bonus opens; the
  // grid has no tiles yet at that point; the ad gate and the version label still wait when the
  // first tile is built. Moving a set-up step across one of the probes changes these strings.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "bonus opens: coins=42 favourites=off backdrop=hidden bonus=shown tiles=0 idleAds=off version=",
                      "grid builds: bonus=shown idleAds=off version=",
                  }));
  // The 14 tiles are the twelve memes of page 1 and two don't-touch tiles.
  EXPECT_EQ(state(), "coins=42 favourites=off backdrop=hidden bonus=shown tiles=14 idleAds=on version=1.0.0");
  EXPECT_FALSE(hub.RATE->activeSelf());
  EXPECT_FALSE(hub.MOREGAME->activeSelf());
  // Sixteen full pages take 192 memes, and the remaining 11 need a seventeenth, so the page count
  // rounds up.
  EXPECT_EQ(world.grid().swipeController->pageNumberButtons.size(), 17u) << "203 built-in memes, 12 a page";
}

// One stored state at start-up and what the hub makes of it. The two results are independent: the
// ad gate follows firstGame alone, while the bonus follows the stored day, its status and the last
// date.
struct EntryCase {
  const char* name;
  int firstGame;
  // Empty leaves the store with no bonus state at all, as on a first run.
  std::vector<std::pair<const char*, int>> bonusKeys;
  bool bonusOpens;
  bool idleAds;
};

class PopupScreenEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PopupScreenEntry, OpensTheDailyBonusWhenDueAndTheAdGateForAReturningUser) {
  const EntryCase& c = GetParam();
  HubWorld world;
  store::prefs().setInt("FIRSTGAME", c.firstGame);
  // Written before boot, since the hub reads these keys when it starts and a later write would not
  // reach the decision under test.
  for (auto [key, value] : c.bonusKeys) store::prefs().setInt(key, value);
  world.boot();
  world.settle();
  EXPECT_EQ(world.active("**/PopupDailyBonus"), c.bonusOpens);
  EXPECT_EQ(AdvertisementManager::Instance().IsShowIdleAds(), c.idleAds);
}

// The world's day is 4 March 2024. SameDayLastMonth and LegacyDayOfMonth both carry a 4 as the
// day, so they fail if only the day of the month is compared. WaitingUnclaimed opens although its
// date is today, because status 1 means the bonus is still to be taken. PastDay and
// SeventhDayCurrent stay closed although their dates are old, so an old date alone does not open
// the popup.
INSTANTIATE_TEST_SUITE_P(
    Days, PopupScreenEntry,
    ::testing::Values(
        EntryCase{"FirstRun", 0, {}, true, false},
        EntryCase{"ClaimedToday", 1, {{"COUNTDAY", 0}, {"DAY1", 2}, {"LASTDATE", 20240304}}, false, true},
        EntryCase{"ClaimedYesterday", 1, {{"COUNTDAY", 0}, {"DAY1", 2}, {"LASTDATE", 20240303}}, true, true},
        EntryCase{"SameDayLastMonth", 1, {{"COUNTDAY", 1}, {"DAY2", 2}, {"LASTDATE", 20240204}}, true, true},
        EntryCase{"LegacyDayOfMonth", 1, {{"COUNTDAY", 1}, {"DAY2", 2}, {"LASTDATE", 4}}, true, true},
        EntryCase{"WaitingUnclaimed", 1, {{"COUNTDAY", 1}, {"DAY2", 1}, {"LASTDATE", 20240304}}, true, true},
        EntryCase{"PastDay", 1, {{"COUNTDAY", 2}, {"DAY3", -1}, {"LASTDATE", 20240301}}, false, true},
        EntryCase{"SeventhDayCurrent", 1, {{"COUNTDAY", 6}, {"DAY7", 1}, {"LASTDATE", 20240301}}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupScreenCoins, LabelFollowsTheWalletUntilTheSceneGoes) {
  HubWorld world;
  world.boot();
  world.settle();
  PopupScreen& hub = world.hub();
  EXPECT_EQ(hub.CoinTxt->text(), "30") << "the first-start balance";

  MainUseInfo& wallet = MainUseInfo::Instance();
  // Zero and a negative balance are printed as they are; the label neither clamps nor hides them.
  for (int balance : {55, 0, -3}) {
    wallet.Coins(balance);
    EXPECT_EQ(hub.CoinTxt->text(), std::to_string(balance));
  }

  // An almost empty scene takes the hub's place, so whatever still reacts afterwards is a leftover
  // of the old one.
  world.engine.registerScene("Elsewhere", [](engine::Engine& e) { e.create("Nothing"); });
  world.engine.loadScene("Elsewhere");
  world.run.frames(1);
  EXPECT_EQ(PopupScreen::Instance(), nullptr);
  EXPECT_FALSE(wallet.OnCoinsChanged.hasSubscribers()) << "the hub lets go of the wallet with its scene";
  // With the hub and its label gone, a subscription left behind would be called into destroyed
  // objects here. The wallet itself outlives the scene and goes on storing the balance.
  wallet.Coins(7);
  EXPECT_EQ(store::prefs().getInt("COIN"), 7);
}

TEST(PopupScreenFavourites, SwitchWorksWithNoAdNetworkAndTheTabsFollowIt) {
  HubWorld world;
  store::prefs().setInt("FIRSTGAME", 1);
  bonusTakenToday();
  world.boot();
  MemeList& memes = *MemeManagerData::Instance().memeElements;
  // With twelve memes a page, index 3 is on page 1 and index 20 on page 2, so the favourites view
  // has to gather from the whole catalogue and not just from the page on show. Both are marked
  // after boot, when the catalogue exists, and before the frame that builds the grid.
  memes[3].isFavourite = true;
  memes[20].isFavourite = true;
  world.settle();
  ASSERT_EQ(world.tiles().size(), 14u);
  // Asks the world for its tiles at every call, because each switch of view changes which ones
  // there are.
  auto names = [&] {
    std::vector<std::string> out;
    for (engine::SceneObject* tile : world.tiles()) out.push_back(tile->name());
    return out;
  };

  world.tap("**/Header/FavAndHomeToggle");
  EXPECT_TRUE(world.hub().FavAndHomeToggle->isOn());
  EXPECT_TRUE(world.grid().showMemeFav) << "the interstitial closes at once, so the view switches";
  // Tile names number the places in the current view, not the catalogue: memes 3 and 20 become
  // button_0 and button_1.
  EXPECT_EQ(names(), (std::vector<std::string>{"button_0", "button_1"}));

  world.tap("**/Header/FavAndHomeToggle");
  EXPECT_FALSE(world.grid().showMemeFav);
  EXPECT_EQ(world.tiles().size(), 14u);

  world.tap("**/Tabs/ShowFav");
  EXPECT_TRUE(world.hub().FavAndHomeToggle->isOn()) << "a tab switches through the hub's toggle";
  EXPECT_TRUE(world.grid().showMemeFav);
  world.tap("**/Tabs/ShowAll");
  EXPECT_FALSE(world.hub().FavAndHomeToggle->isOn());
  EXPECT_FALSE(world.grid().showMemeFav);
}

TEST(PopupScreenMenu, OpensWithItsBackdropAndClosesFromIt) {
  HubWorld world;
  bonusTakenToday();
  world.boot();
  world.settle();
  EXPECT_FALSE(world.active("**/SlideMenu"));

  world.openMenu();
  EXPECT_TRUE(world.active("PlayCanvas/PopupScreen/Background"));
  EXPECT_TRUE(world.active("**/SlideMenu"));
  EXPECT_EQ(world.engine.find("**/SlideMenu/**/VersionTxt")->get<ui::Label>()->text(), "1.0.0");
  EXPECT_FALSE(world.active("**/SlideMenu/**/RATE")) << "hidden when the hub starts";
  EXPECT_FALSE(world.active("**/SlideMenu/**/MOREGAME"));

  // Beside the drawer, where only the backdrop lies.
  world.input.pointerDown(1000, 960);
  // Down and up at the same point make a tap. It goes by position instead of by object path, so it
  // lands on whatever really lies on top there.
  world.input.pointerUp(1000, 960);
  world.run.seconds(0.5);
  EXPECT_FALSE(world.active("PlayCanvas/PopupScreen/Background"));
  EXPECT_FALSE(world.active("**/SlideMenu"));
}

// Whether the popup opens and which ad ends up showing are separate expectations: the daily bonus
// opens and still leaves the bottom banner in place.
struct BannerCase {
  const char* name;
  std::function<void(HubWorld&)> open;
  const char* popup;
  bool opens;
  bool rectangle;  // the rectangle shows in place of the bottom banner; else the bottom banner stays
};

class PopupScreenBanners : public ::testing::TestWithParam<BannerCase> {};

TEST_P(PopupScreenBanners, OpeningAPopupPutsItsAdInPlaceOfTheBottomBanner) {
  const BannerCase& c = GetParam();
  // The variant of the world whose ad networks fill; without an ad to show, neither banner could
  // tell the cases apart.
  testing::AdsHubWorld world;
  bonusTakenToday();
  world.boot();
  world.settle(3);
  // The starting point matters: the bottom banner has to be up already, or its absence after the
  // popup opens would prove nothing.
  ASSERT_TRUE(world.bannerShown());
  ASSERT_FALSE(world.rectangleShown());
  ASSERT_FALSE(world.active(c.popup));

  c.open(world);
  world.settle(2);

  EXPECT_EQ(world.active(c.popup), c.opens);
  EXPECT_EQ(world.rectangleShown(), c.rectangle);
  // One flag decides both expectations, so in these cases exactly one of the two ads is on screen.
  EXPECT_EQ(world.bannerShown(), !c.rectangle);
  EXPECT_EQ(world.ads.mediation.shows(sdk::AdFormat::Interstitial), 0) << "opening a popup shows no full-screen ad";
}

// The entries lie inside the drawer, which is inactive until the menu opens, so a tap on one has
// to come second.
void openFromMenu(HubWorld& world, const char* entry) {
  world.openMenu();
  world.tap(std::string("**/SlideMenu/**/") + entry);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, PopupScreenBanners,
    ::testing::Values(
        BannerCase{"CoinButton", [](HubWorld& w) { w.tap("**/Header/CoinBtn"); }, "**/PopupOutOfCoin", true,
                   true},
        BannerCase{"SettingsEntry", [](HubWorld& w) { openFromMenu(w, "SettingBtn"); }, "**/PopupSetting", true,
                   true},
        BannerCase{"SettingsTab", [](HubWorld& w) { w.tap("**/Tabs/SettingBtn"); }, "**/PopupSetting", true,
                   true},
        BannerCase{"Notice", [](HubWorld& w) { w.hub().ShowNotification("Title", "Message"); }, "**/PopupNotification",
                   true, true},
        BannerCase{"Review", [](HubWorld& w) { w.hub().OnReviewFeedBackBtnClick(); }, "**/PopupRate", true, true},
        BannerCase{"ReviewWhenRated",
                   [](HubWorld& w) {
                     // Set after the hub has settled, so the case also shows that the rating is
                     // looked up at the press and not remembered from start-up.
                     PlayerData::Instance().gameData.isRate = true;
                     w.hub().OnReviewFeedBackBtnClick();
                   },
                   "**/PopupRate", false, false},
        BannerCase{"LanguageEntryReturningUser",
                   [](HubWorld& w) {
                     // Also set late: the picker's ad choice reads the key when it opens. With the
                     // key left at 0 the rectangle stays away, as the first-start test further
                     // down checks.
                     store::prefs().setInt("FIRSTGAME", 1);
                     openFromMenu(w, "LangugeBtn");
                   },
                   "**/PopupLanguageDropDown", true, true},
        BannerCase{"DailyBonusEntry", [](HubWorld& w) { openFromMenu(w, "DailyBonusBtn"); }, "**/PopupDailyBonus", true,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both notices are raised before a frame runs. They share one popup object and nothing is queued,
// so the first text is simply overwritten and a single close is enough.
TEST(PopupScreenNotice, SecondNoticeReplacesTheFirstAndOneCloseHidesIt) {
  HubWorld world;
  bonusTakenToday();
  world.boot();
  world.settle();
  world.hub().ShowNotification("First", "one");
  world.hub().ShowNotification("Second", "two");
  PopupNotification& notice = *world.hub().popupNotification;
  EXPECT_EQ(notice.TitleTxt->text(), "Second");
  EXPECT_EQ(notice.MessageTxt->text(), "two");
  world.settle();
  world.tap("**/PopupNotification/**/CloseBtn");
  EXPECT_FALSE(world.active("**/PopupNotification"));
}

TEST(PopupScreenLanguage, PickerIsScaledToNothingUntilTheMenuOpensIt) {
  HubWorld world;
  bonusTakenToday();
  world.boot();
  world.settle();
  engine::SceneObject& picker = *world.hub().PopupLanguge;
  // The scale is what hides the picker here, so the test looks at that and not at the active flag.
  EXPECT_EQ(picker.rect().scale.x, 0.f);

  openFromMenu(world, "LangugeBtn");
  EXPECT_TRUE(picker.activeInHierarchy());
  EXPECT_EQ(picker.rect().scale.x, 1.f);
  world.settle();
  world.tap("**/PopupLanguageDropDown/**/NextBtn");
  EXPECT_FALSE(picker.activeSelf()) << "outside the loading scene the next button just closes the picker";
}

TEST(PopupScreenLanguage, PickerFromTheMenuMarksTheLanguageInUse) {
  HubWorld world;
  bonusTakenToday();
  world.boot();
  world.settle();
  // Changed after the hub has started, so the picker has to find the language in use when it
  // opens; marks made at start-up would be out of date.
  CustomLocalization::SetLanguage("", LanguageType::GERMAN);
  openFromMenu(world, "LangugeBtn");
  auto& picker = *world.hub().PopupLanguge->get<PopupLanguageDropDown>();
  int marked = 0;
  for (const auto& entry : picker.languageButtons) {
    // Entries without a background have nothing to colour and are passed over.
    if (!entry.background) continue;
    const bool inUse = entry.language == LanguageType::GERMAN;
    EXPECT_EQ(entry.background->color(), inUse ? picker.LangugeActive.color : picker.LangueDeactive.color)
        << static_cast<int>(entry.language);
    marked += inUse;
  }
  // Guards the loop above: without a German entry every comparison could still pass, with the
  // count at 0, and a duplicate would make it 2.
  EXPECT_EQ(marked, 1);
  // The language is static and outlives the world, so it is put back for the tests that follow.
  // The checks above are EXPECTs, which carry on after a failure; a failed ASSERT would return
  // before reaching this line.
  CustomLocalization::SetLanguage("", LanguageType::ENGLISH);
}

// Before the first start is through, the menu's picker gives the bottom banner up without the rectangle
// (the native overlay's place), whichever tests ran before it in the program.
TEST(PopupScreenLanguage, PickerFromTheMenuOnAFirstStartShowsNoRectangle) {
  testing::AdsHubWorld world;
  bonusTakenToday();
  world.boot();
  world.settle(3);
  ASSERT_TRUE(world.bannerShown());
  openFromMenu(world, "LangugeBtn");
  world.settle(2);
  EXPECT_TRUE(world.active("**/PopupLanguageDropDown"));
  // Opening the picker does not count as finishing the first start. This key is all that separates
  // the case from LanguageEntryReturningUser, where the rectangle does show.
  EXPECT_EQ(store::prefs().getInt("FIRSTGAME", 0), 0);
  EXPECT_FALSE(world.rectangleShown());
  EXPECT_FALSE(world.bannerShown());
}

// Random picks among the memes of the open pages (1 to 4 on a fresh store, in catalogue order). A pick on
// the page plays through its tile, with the ring; any other plays on the player, and a short note names
// it. Each seed's pick is foretold by a copy of the engine's generator taken just before the tap.
TEST(PopupScreenRandom, AMemeOffThePageIsNamedByANoteWithItsCaption) {
  HubWorld world;
  bonusTakenToday();
  world.boot();
  world.settle();
  MemeList& memes = *MemeManagerData::Instance().memeElements;
  const int perPage = world.grid().memePerPage;
  // Four open pages of 12 make 48, so a pick runs from 0 to 47, and those below 12 are on the page
  // being shown.
  const int open = 4 * perPage;
  ASSERT_GT(static_cast<int>(memes.size()), open);
  ui::Label& note = *world.engine.find("**/RandomNote/Text")->get<ui::Label>();

  int onPage = 0, offPage = 0;
  // About one pick in four lands on the page, so seeds are tried until both kinds have come up
  // twice, with a limit that ends the loop if one kind stays away.
  for (uint32_t seed = 1; seed < 100 && (onPage < 2 || offPage < 2); ++seed) {
    world.engine.random().seed(seed);
    // Drawing from a copy leaves the engine's generator where it was, so the button's own draw
    // gives the same number. That holds only while nothing else draws between here and the tap and
    // the range matches the one Random uses.
    engine::Random foretold = world.engine.random();
    const int pick = foretold.range(0, open);
    const MemeElement& meme = memes[static_cast<size_t>(pick)];
    if (!meme.clip) continue;  // a web sound, which Random leaves alone until it is fetched

    GameManage& player = *GameManage::instance();
    // Cleared for every seed: a tile or clip left from the pick before would satisfy, or spoil,
    // the checks below.
    player.SetCurrenSoundButton(nullptr);
    player.currentClip = nullptr;
    world.tap("**/Controls/RandomButton");

    SCOPED_TRACE("seed " + std::to_string(seed) + " picks meme " + std::to_string(pick));
    SoundButton* tile = world.grid().TileOf(meme);
    if (pick < perPage) {
      ++onPage;
      ASSERT_NE(tile, nullptr);
      EXPECT_EQ(player.GetCurrenSoundButton(), tile) << "its tile plays, ring and all";
      // The two ways of playing exclude each other: a tile leaves currentClip null, and a pick off
      // the page leaves the current button null.
      EXPECT_EQ(player.currentClip, nullptr);
      EXPECT_FALSE(world.active("**/RandomNote"));
    } else {
      ++offPage;
      EXPECT_EQ(tile, nullptr);
      EXPECT_EQ(player.currentClip, meme.clip.get());
      EXPECT_EQ(player.GetCurrenSoundButton(), nullptr);
      EXPECT_TRUE(world.active("**/RandomNote"));
      // With an empty caption the next comparison would check little more than the note sign.
      ASSERT_FALSE(meme.text.empty());
      EXPECT_EQ(note.text(), "\u266a " + meme.text);
      // Waiting just past the note's life also hides it for the next seed, whose pick may be on
      // the page and expects no note.
      world.run.seconds(MemeGridGen::kRandomNoteSeconds + 0.1);
      EXPECT_FALSE(world.active("**/RandomNote")) << "the note is short";
    }
    world.tap("**/Controls/StopButton");
  }
  // Shows the loop ended because both kinds were covered, not because it ran out of seeds.
  EXPECT_GE(onPage, 2);
  EXPECT_GE(offPage, 2);
}

}  // namespace
}  // namespace mb
