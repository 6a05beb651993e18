// The keyboard on the real main scene: tile keys press the tiles of pages 1 and 2 through the tap path
// (the rating counter counts them), a covered tile takes no key, Escape closes only the topmost popup,
// Tab reaches every button of the hub and Return presses the focused one, the recent view lists what
// was played, newest first.
#include "menus/quick_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/recently_played.h"
#include "localization/localization_text.h"
#include "menus/hub_world.h"
#include "platform/store/prefs.h"
#include "playback/sound_button.h"
#include "rewards/daily_bonus_calendar.h"
#include "soundboard/tile_keys.h"
#include "core/player_data.h"

namespace mb {
namespace {

using testing::HubWorld;

// The steps follow one another for a reason: stored keys before boot, the rating flag once the
// player data is loaded, and the keyboard layer last, over a hub that has settled. Members are
// destroyed in reverse, so the keys go before the engine and input they were built on.
struct QuickKeysHub : ::testing::Test {
  HubWorld world;
  std::unique_ptr<QuickKeys> keys;

  QuickKeysHub() {
    // The daily bonus was claimed today, so it does not open by itself.
    store::prefs().setInt("COUNTDAY", 0);
    store::prefs().setInt("DAY1", 2);
    store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
    world.boot();
    // The rating prompt was shown before, so the fifth press opens nothing over the grid.
    PlayerData::Instance().gameData.isShowRate = true;
    world.settle(2);
    keys = std::make_unique<QuickKeys>(world.engine, world.input);
  }
  // Settles after the key, so its effect is complete before the caller checks it or presses
  // another.
  void press(const std::string& key) {
    world.input.key(key);
    world.settle();
  }
  // The index counts from zero through the whole catalogue, whatever page or view is on show.
  const MemeElement& meme(int index) const { return (*MemeManagerData::Instance().memeElements)[index]; }
  // The recent list keeps the newest first, which makes its front the last sound played; an empty
  // string stands for none.
  std::string lastPlayed() const {
    auto paths = recent::Load();
    return paths.empty() ? "" : paths.front();
  }
};

TEST_F(QuickKeysHub, TileKeysPressTheTilesOfPagesOneAndTwo) {
  struct Case {
    const char* key;
    int page, meme;
  };
  // The keys name places on the page, so the same key gives another meme after a page turn: "5" is
  // the first place, meme 0 on page 1 and 12 + 0 = 12 on page 2, and "H" is the eighth, 12 + 7 =
  // 19. The pages must not go down from case to case, since the loop below only turns forward.
  const Case cases[] = {{"5", 1, 0}, {"7", 1, 2}, {"T", 1, 3}, {"M", 1, 11}, {"5", 2, 12}, {"H", 2, 19}};
  int presses = 0;
  for (const Case& c : cases) {
    while (world.grid().curPage < c.page) press("PageDown");
    ASSERT_EQ(world.grid().curPage, c.page);
    press(c.key);
    EXPECT_EQ(lastPlayed(), meme(c.meme).audioPath) << c.key << " on page " << c.page;
    // The counter is the one finger taps raise, so a rise of exactly one per key shows the key
    // took the same path and took it once.
    EXPECT_EQ(store::prefs().getInt(SoundButton::kCountTap5, 0), ++presses) << "a key press is a tap";
  }
  press("PageUp");
  EXPECT_EQ(world.grid().curPage, 1);
  press("Q");  // no tile has it
  EXPECT_EQ(store::prefs().getInt(SoundButton::kCountTap5, 0), presses);
}

TEST_F(QuickKeysHub, ACoveredTileTakesNoKey) {
  world.tap("**/Tabs/SettingBtn");
  ASSERT_TRUE(world.active("**/PopupSetting"));
  // A tile key and then Space, with the settings lying over the grid: neither may play a sound or
  // reach the backdrop, which would close the popup.
  press("5");
  press("Space");
  EXPECT_EQ(lastPlayed(), "");
  EXPECT_TRUE(world.active("**/PopupSetting")) << "no press fell through to the backdrop";
}

TEST_F(QuickKeysHub, EscapeClosesTheTopmostPopupOnly) {
  world.openMenu();
  // The bonus opens over the menu, which gives two layers to close one at a time.
  world.tap("**/SlideMenu/**/DailyBonusBtn");
  ASSERT_TRUE(world.active("**/PopupDailyBonus"));
  press("Escape");
  world.run.seconds(2);
  world.settle();
  EXPECT_FALSE(world.active("**/PopupDailyBonus"));
  EXPECT_TRUE(world.active("**/SlideMenu")) << "the menu below stays open";
  press("Escape");
  world.run.seconds(1);
  EXPECT_FALSE(world.active("**/SlideMenu"));
  // With nothing left to close, Escape leaves the hub as it is.
  press("Escape");
  EXPECT_TRUE(world.active("**/Tabs/ShowAll"));
}

TEST_F(QuickKeysHub, TabReachesEveryButtonOfTheHubAndReturnPressesIt) {
  std::vector<engine::SceneObject*> visited;
  // The walk ends when the focus comes round to where it began; the limit of 200 stops it if the
  // ring never closes.
  for (int i = 0; i < 200; ++i) {
    press("Tab");
    engine::SceneObject* at = keys->focusRing().focused();
    ASSERT_NE(at, nullptr);
    if (!visited.empty() && at == visited.front()) break;
    visited.push_back(at);
    // The visible ring is a child of whatever has the focus, so it has to move along at every
    // step.
    ASSERT_NE(at->child(ui::FocusRing::kRingName), nullptr) << "the ring shows on " << at->path();
  }
  std::set<std::string> names;
  for (auto* o : visited) names.insert(o->name());
  for (const char* name : {"MenuBtn", "FavAndHomeToggle", "CoinBtn", "ShowAll", "ShowFav", "ShowRecent", "SettingBtn",
                           "NextButton", "LoopButton", "SpamButton", "StopButton", "RandomButton", "DontTouchButton",
                           "LikeButton", "FavouriteButton", "DownloadBtn", "SetRingtone"})
    EXPECT_TRUE(names.count(name)) << name;
  // Every meme tile of the page and each of its buttons.
  std::set<engine::SceneObject*> seen(visited.begin(), visited.end());
  // Compared by object and not by name, because every tile has buttons of the same names and a set
  // of names could not tell one tile's from another's.
  for (engine::SceneObject* tile : MemeTilesOfPage(world.grid())) {
    EXPECT_TRUE(seen.count(tile)) << tile->name();
    for (const char* button : {"FunBtn/FavouriteButton", "FunBtn/DownloadBtn", "FunBtn/SetRingtone"})
      EXPECT_TRUE(seen.count(tile->find(button))) << tile->name() << "/" << button;
  }
  EXPECT_EQ(visited.front()->name(), "MenuBtn") << "reading order starts at the top left";

  // The walk stopped with the focus back on the first button, so one step backwards has to wrap
  // round to the last.
  press("Shift+Tab");
  EXPECT_EQ(keys->focusRing().focused(), visited.back());
  // Returns to the menu button, which Return then presses.
  press("Tab");
  press("Return");  // the menu button
  world.run.seconds(0.5);
  EXPECT_TRUE(world.active("**/SlideMenu"));
  press("Tab");
  EXPECT_TRUE(keys->focusRing().focused()->path().find("SlideMenu") != std::string::npos)
      << "the open menu hides the hub from the ring: " << keys->focusRing().focused()->path();
}

TEST_F(QuickKeysHub, RecentViewListsWhatWasPlayedNewestFirst) {
  // Meme 0 is played twice with meme 1 between. The repeat moves it to the front without a second
  // entry, so the expected list is 0, 1.
  press("5");
  press("6");
  press("5");
  world.tap("**/Tabs/ShowRecent");
  ASSERT_TRUE(world.grid().showRecent);
  std::vector<std::string> shown;
  for (engine::SceneObject* tile : MemeTilesOfPage(world.grid())) shown.push_back(tile->get<SoundButton>()->_audioPath);
  EXPECT_EQ(shown, (std::vector<std::string>{meme(0).audioPath, meme(1).audioPath}));
  // Counts every tile in the grid, where the list above took the meme tiles alone, so a
  // don't-touch tile would show up as a third.
  EXPECT_EQ(world.tiles().size(), 2u) << "no don't-touch tiles in the recent view";
  EXPECT_FALSE(world.hub().FavAndHomeToggle->isOn());
  world.tap("**/Tabs/ShowAll");
  EXPECT_FALSE(world.grid().showRecent);
  EXPECT_EQ(world.tiles().size(), 14u);
}

TEST_F(QuickKeysHub, SearchFiltersAsTheUserTypesAndEscapeReturnsToTheViewBefore) {
  // Starts from page 2, so that coming back to it can be told apart from simply landing on the
  // first page.
  press("PageDown");
  ASSERT_EQ(world.grid().curPage, 2);
  press("/");
  ASSERT_TRUE(world.active("**/Header/SearchBar"));
  ASSERT_TRUE(world.hub().SearchField->hasKeyboard());
  // Tiles carry a sound path and no caption, so each is matched to its catalogue entry by that
  // path; a tile without a sound adds nothing.
  auto captions = [&] {
    std::vector<std::string> out;
    for (engine::SceneObject* tile : world.tiles()) {
      auto* sound = tile->get<SoundButton>();
      for (const MemeElement& m : *MemeManagerData::Instance().memeElements)
        if (sound && m.audioPath == sound->_audioPath) out.push_back(m.Caption());
    }
    return out;
  };
  for (const char* typed : {"H", "Ó", "R", "N"}) {  // "HÓRN": any case, any accent
    // Typing sends a key and then its text, as a keyboard does. "H" is also a tile key, so the tap
    // counter checked below shows that the field kept it.
    press(typed);                                     // the key types, and presses no tile
    world.input.text(typed);
    world.settle();
  }
  EXPECT_EQ(world.hub().SearchField->text(), "HÓRN");
  // "Mega Horn" is meme 202, on page 17, which is locked.
  EXPECT_EQ(captions(), (std::vector<std::string>{"Air Horn"}));
  EXPECT_EQ(world.tiles().size(), 1u) << "no don't-touch tiles among the results";
  // The results begin at page 1, although the search was opened from page 2.
  EXPECT_EQ(world.grid().curPage, 1);
  EXPECT_EQ(store::prefs().getInt(SoundButton::kCountTap5, 0), 0);

  // Return gives up the keyboard but keeps the results, so "5" now means the first result: "Air
  // Horn", meme 1 of the catalogue.
  press("Return");  // the keys are shortcuts again: the first result plays
  press("5");
  EXPECT_EQ(lastPlayed(), meme(1).audioPath);
  world.input.text("zz");  // typed text no longer goes in
  EXPECT_EQ(world.hub().SearchField->text(), "HÓRN");

  press("Escape");
  EXPECT_FALSE(world.active("**/Header/SearchBar"));
  EXPECT_EQ(world.grid().searchQuery, "");
  EXPECT_EQ(world.grid().curPage, 2) << "back to the page before";
  EXPECT_EQ(world.tiles().size(), 14u);

  press("/");
  world.input.text("zzzz");
  world.settle();
  EXPECT_EQ(world.tiles().size(), 0u) << "no match";
  // One Backspace for each of the four letters typed. Emptying the field brings the old view back
  // but leaves the bar open, where Escape closes both.
  press("Backspace");
  press("Backspace");
  press("Backspace");
  press("Backspace");
  EXPECT_EQ(world.grid().curPage, 2) << "clearing the field returns to the view before";
  EXPECT_EQ(world.tiles().size(), 14u);
  EXPECT_TRUE(world.active("**/Header/SearchBar"));
}

TEST_F(QuickKeysHub, ASearchThatFindsNothingSaysSoUntilItFindsSomethingOrEnds) {
  const char* note = "**/GridArea/SearchNoMatch";
  EXPECT_FALSE(world.active(note));
  press("/");
  world.input.text("hornz");
  world.settle();
  ASSERT_EQ(world.tiles().size(), 0u);
  ASSERT_TRUE(world.active(note));
  auto* text = world.engine.find(note)->get<LocalizationText>();
  ASSERT_NE(text, nullptr);
  // The key is compared instead of the words, so the check does not depend on the language in use.
  EXPECT_EQ(text->key, "search_no_match");
  EXPECT_FALSE(world.active("**/ShowUIEmpty")) << "not the empty-favourites panel";
  // Takes the last letter off "hornz", which leaves a query with one match; the "q" typed next
  // spoils it again, so the note has to follow every change and not just the first.
  press("Backspace");
  EXPECT_FALSE(world.active(note)) << "\"horn\" finds the air horn";
  EXPECT_EQ(world.tiles().size(), 1u);
  world.input.text("q");
  world.settle();
  EXPECT_TRUE(world.active(note));
  press("Escape");
  EXPECT_FALSE(world.active("**/Header/SearchBar"));
  EXPECT_FALSE(world.active(note));
  EXPECT_EQ(world.tiles().size(), 14u);
}

}  // namespace
}  // namespace mb
