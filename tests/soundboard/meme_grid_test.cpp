// The grid's pages, views, locks, daily picks and likes on the real tile templates.
#include <gtest/gtest.h>

#include <set>

#include <algorithm>

#include "grid_world.h"
#include "platform/ui/image.h"
#include "platform/store/json.h"
#include "playback/sound_button.h"

namespace mb {
namespace {

using testing::GridWorld;
using testing::TempDir;

// Drives the meme grid through its public calls and reads back the tiles, flags and stored
// preferences. Each grid test builds a GridWorld from a folder, a catalogue size and a fixed local
// time, then calls OnInitMeme before anything else. Pages change either through the pager, which
// keeps the grid's curPage in step with its own, or by setting the grid's curPage directly. A
// restart is a second GridWorld on the same folder, so what it still knows must have come from
// storage.
const engine::LocalDateTime kMonday{2024, 3, 4, 10, 0, 0};
// The day after kMonday, so the stored day no longer matches and the daily picks have to be drawn
// again.
const engine::LocalDateTime kTuesday{2024, 3, 5, 9, 0, 0};

// A page holds 12 memes, so 25 memes split into 12, 12 and 1. The tile count adds the don't-touch
// tiles: 12 + 2 = 14 on a full page, 1 + 1 = 2 on the last.
struct PageCase {
  int page;
  int memesOnPage;
  int tiles;  // memes and don't-touch tiles
};

class PageLayoutTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageLayoutTest, TwentyFiveMemesMakeThreePages) {
  TempDir dir;
  GridWorld world(dir, 25, kMonday);
  world.grid->OnInitMeme();
  EXPECT_EQ(world.grid->maxPage, 3);
  // Setting curPage alone changes no tiles; GenarateGrid builds the page it names.
  world.grid->curPage = GetParam().page;
  world.grid->GenarateGrid();
  auto names = world.tileNames();
  EXPECT_EQ(static_cast<int>(names.size()), GetParam().tiles);
  // The comparison counts as 1 when true, so one don't-touch tile is expected on the one-meme page
  // and two elsewhere.
  EXPECT_EQ(std::count(names.begin(), names.end(), "DontTouchButton"), 2 - (GetParam().memesOnPage == 1));
  std::vector<std::string> memes;
  for (auto& n : names)
    if (n != "DontTouchButton") memes.push_back(n);
  ASSERT_EQ(static_cast<int>(memes.size()), GetParam().memesOnPage);
  // Tile names carry the index in the whole list, not the place on the page: page 2 starts at
  // button_12 and page 3 holds button_24.
  const int first = (GetParam().page - 1) * 12;
  for (int k = 0; k < GetParam().memesOnPage; ++k) EXPECT_EQ(memes[k], "button_" + std::to_string(first + k));
}

// A one-meme page has H = 1: both ranges are empty and the engine returns their lower bound, so one
// don't-touch tile comes first and the second position lies past the page.
INSTANTIATE_TEST_SUITE_P(Pages, PageLayoutTest,
                         ::testing::Values(PageCase{1, 12, 14}, PageCase{2, 12, 14}, PageCase{3, 1, 2}));

TEST(MemeGridGen, DontTouchTilesOfAFullPageStayAtTheirDrawnPositions) {
  TempDir dir;
  GridWorld world(dir, 12, kMonday);
  world.grid->OnInitMeme();
  std::vector<int> seenA, seenB;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    // The positions come from the engine's random source, so seeding it before each rebuild makes
    // every one of the 300 layouts repeatable.
    world.engine.random().seed(seed);
    world.grid->GenarateGrid();
    auto names = world.tileNames();
    ASSERT_EQ(names.size(), 14u);
    std::vector<int> at;
    for (int i = 0; i < 14; ++i)
      if (names[i] == "DontTouchButton") at.push_back(i);
    ASSERT_EQ(at.size(), 2u);
    // Both values now count the memes in front of a decoy. With decoys at tiles 3 and 10, a is 3
    // and b is 9, since one of the ten tiles before the second is the first decoy.
    int a = at[0], b = at[1] - 1;  // the second one sits after the first
    EXPECT_LE(a, 4);
    EXPECT_GE(b, 7);
    EXPECT_LE(b, 11);
    seenA.push_back(a);
    seenB.push_back(b);
    // Lets a frame pass between rebuilds, so the 300 grids do not pile up within a single frame.
    world.run.frames(1);
  }
  // The checks in the loop would also pass for narrower ranges; these four show that both ends of
  // 0 to 4 and of 7 to 11 are really drawn.
  EXPECT_EQ(*std::min_element(seenA.begin(), seenA.end()), 0);
  EXPECT_EQ(*std::max_element(seenA.begin(), seenA.end()), 4);
  EXPECT_EQ(*std::min_element(seenB.begin(), seenB.end()), 7);
  EXPECT_EQ(*std::max_element(seenB.begin(), seenB.end()), 11);
}

TEST(MemeGridGen, FavouritesViewHasNoDecoysAndNamesFromTheFavouritesList) {
  TempDir dir;
  GridWorld world(dir, 30, kMonday);
  for (int i : {3, 7, 20}) world.memes()[i].isFavourite = true;
  world.grid->OnInitMeme();
  // Leaves page 1 first, so that the return to page 1 in both the grid and the pager is the work
  // of the view change.
  world.pager->GoToPage(2);
  world.grid->ShowFavouriteMemes();
  EXPECT_EQ(world.grid->curPage, 1);
  EXPECT_EQ(world.pager->curPage, 1);
  EXPECT_EQ(world.tileNames(), (std::vector<std::string>{"button_0", "button_1", "button_2"}));
  auto tiles = world.tiles();
  // The name counts within the favourites while the sound is the catalogue's: button_2 is the
  // third favourite, meme 20.
  EXPECT_EQ(tiles[2]->get<SoundButton>()->_audioPath, "Sound/meme_20");
  EXPECT_EQ(world.grid->maxPage, 1);
  EXPECT_EQ(world.pager->pageNumberButtons.size(), 1u);
}

TEST(MemeGridGen, FavouritesViewNeverShowsTheLockOverlay) {
  TempDir dir;
  GridWorld world(dir, 84, kMonday);
  // 84 favourites fill seven pages, so page 6 exists in this view too and can be compared with
  // page 6 of all memes.
  for (auto& m : world.memes()) m.isFavourite = true;
  world.grid->OnInitMeme();
  world.grid->ShowFavouriteMemes();
  world.pager->GoToPage(6);
  EXPECT_EQ(world.grid->curPage, 6);
  // The page stays locked in the data; the favourites view just does not show the overlay for it.
  // The same page in the view of all memes does.
  EXPECT_TRUE(world.grid->lockedPages[6]);
  EXPECT_FALSE(world.grid->PopupReward->activeSelf());
  world.grid->ShowAllMemes();
  world.pager->GoToPage(6);
  EXPECT_TRUE(world.grid->PopupReward->activeSelf());
}

TEST(MemeGridGen, FreshInstallWithSevenPagesLocksPagesFiveToSeven) {
  TempDir dir;
  GridWorld world(dir, 84, kMonday);
  world.grid->OnInitMeme();
  EXPECT_EQ(world.grid->maxPage, 7);
  for (int p = 1; p <= 7; ++p) {
    // lockedPages is indexed by page number, starting at 1.
    EXPECT_EQ(world.grid->lockedPages[p], p >= 5) << p;
    // The default of -1 tells a key that was not written from an open page, which is stored as 0.
    EXPECT_EQ(store::prefs().getInt(MemeGridGen::PageKey(p), -1), p >= 5 ? 1 : 0) << p;
  }
  EXPECT_EQ(MemeGridGen::PageKey(7), "page_7_locked");
  EXPECT_FALSE(world.grid->PopupReward->activeSelf());
  world.pager->GoToPage(5);
  EXPECT_TRUE(world.grid->PopupReward->activeSelf());
}

TEST(MemeGridGen, RewardedVideoThatFailsOrCannotBeAskedLeavesThePageLocked) {
  TempDir dir;
  GridWorld world(dir, 84, kMonday);
  world.grid->OnInitMeme();
  world.pager->GoToPage(5);
  for (bool online : {true, false}) {
    // Replaces the services for one pass of the loop; the scope ends with the pass, so the offline
    // case starts from its own setting.
    core::ServiceScope network(core::servicesWith({.reachable = online}));
    // Puts the button and the notice back to a known state, so that nothing left by the online
    // pass can decide the offline one.
    world.grid->WatchedAds->object().setActive(true);
    world.notice->setActive(false);
    ASSERT_TRUE(world.grid->WatchedAds->hasClickListeners());
    world.grid->ShowAdReward(5);
    world.run.frames(2);
    EXPECT_TRUE(world.grid->lockedPages[5]) << online;
    EXPECT_EQ(store::prefs().getInt("page_5_locked"), 1) << online;
    EXPECT_TRUE(world.grid->PopupReward->activeSelf()) << online;
    EXPECT_EQ(world.notice->activeSelf(), !online) << "the no-connection notice shows only offline";
  }
}

TEST(MemeGridGen, UnlockedPageStaysOpenAfterRestartAndOthersStayLocked) {
  TempDir dir;
  {
    GridWorld world(dir, 84, kMonday);
    world.grid->OnInitMeme();
    world.pager->GoToPage(6);
    // Page 5 stays locked although it comes before page 6: unlocking touches the given page and
    // not those below it.
    world.grid->UnlockPage(6);
    EXPECT_FALSE(world.grid->PopupReward->activeSelf());
    EXPECT_TRUE(world.grid->lockedPages[5]);
  }
  GridWorld restarted(dir, 84, kMonday);
  restarted.grid->OnInitMeme();
  // Start-up has to read the stored key here; writing the fresh-install locks again would close
  // page 6.
  EXPECT_FALSE(restarted.grid->lockedPages[6]);
  EXPECT_TRUE(restarted.grid->lockedPages[5]);
  EXPECT_TRUE(restarted.grid->lockedPages[7]);
}

TEST(MemeGridGen, EmptyFavouritesShowTheSameTenPicksAllDayAndAfterRestartThenNewOnes) {
  TempDir dir;
  std::vector<std::string> first;
  {
    GridWorld world(dir, 84, kMonday);
    world.grid->OnInitMeme();
    world.grid->ShowFavouriteMemes();
    EXPECT_TRUE(world.grid->ShowUIEmpty->activeSelf());
    EXPECT_FALSE(world.grid->NextButton->activeSelf());
    first = world.pickNames();
    ASSERT_EQ(first.size(), 10u);
    // The picks must survive both a later frame and a round trip through the other view, so they
    // are read from what was stored rather than drawn at each showing.
    world.run.frames(1);
    world.grid->ShowAllMemes();
    world.grid->ShowFavouriteMemes();
    EXPECT_EQ(world.pickNames(), first);
  }
  {
    // One minute before midnight on the same date: what counts is the calendar day, not the hours
    // since the draw.
    GridWorld restarted(dir, 84, engine::LocalDateTime{2024, 3, 4, 23, 59, 0});
    restarted.grid->OnInitMeme();
    restarted.grid->ShowFavouriteMemes();
    EXPECT_EQ(restarted.pickNames(), first);
  }
  GridWorld nextDay(dir, 84, kTuesday);
  nextDay.grid->OnInitMeme();
  nextDay.grid->ShowFavouriteMemes();
  EXPECT_EQ(nextDay.pickNames().size(), 10u);
  EXPECT_NE(nextDay.pickNames(), first);
  // The stored day moves on together with the new picks; otherwise each showing on Tuesday would
  // draw again.
  EXPECT_EQ(store::prefs().getString(MemeGridGen::kRandomToday), nextDay.grid->today());
}

// Ten picks are wanted but only seven memes exist, so the draw has to stop at the size of the
// catalogue.
TEST(MemeGridGen, SmallCatalogueGivesAllItsMemesAsPicks) {
  TempDir dir;
  GridWorld world(dir, 7, kMonday);
  world.grid->OnInitMeme();
  world.grid->ShowFavouriteMemes();
  EXPECT_EQ(world.pickNames().size(), 7u);
}

// Restored picks are the catalogue's own records, so a heart set on one is a real favourite.
TEST(MemeGridGen, HeartOnARestoredPickReachesTheCatalogue) {
  TempDir dir;
  GridWorld world(dir, 84, kMonday);
  world.grid->OnInitMeme();
  world.grid->ShowFavouriteMemes();
  world.run.frames(1);
  world.grid->ShowFavouriteMemes();  // the second showing restores the stored picks
  auto picks = GridWorld::live(*world.grid->ContainerFavEmpty);
  ASSERT_GT(picks.size(), 1u);
  const std::string audio = picks[1]->get<SoundButton>()->_audioPath;
  // The record is looked up by its sound and passed by reference, so the change lands in the
  // catalogue itself. The dereference relies on a match, which holds as picks are drawn from this
  // catalogue.
  world.grid->ToggleFavourite(*std::find_if(world.memes().begin(), world.memes().end(),
                                            [&](auto& m) { return m.audioPath == audio; }),
                              nullptr);
  world.grid->ShowFavouriteMemes();
  // With one favourite the list is no longer empty, so the view shows that meme in place of the
  // picks.
  EXPECT_EQ(world.tiles().size(), 1u);
  EXPECT_EQ(world.tiles()[0]->get<SoundButton>()->_audioPath, audio);
  EXPECT_TRUE(world.notice->activeSelf());
}

TEST(MemeGridGen, UnreadableStoredPicksAreDrawnAgain) {
  TempDir dir;
  GridWorld world(dir, 84, kMonday);
  world.grid->OnInitMeme();
  // The stored day must be today, or the list would be replaced for its age and its broken text
  // would not be what is tested.
  store::prefs().setString(MemeGridGen::kRandomToday, world.grid->today());
  store::prefs().setString(MemeGridGen::kTop10MemeShow, "[{not json");
  world.grid->ShowFavouriteMemes();
  EXPECT_EQ(world.pickNames().size(), 10u);
  // The new draw also replaces the broken text, so the next showing can read it.
  EXPECT_TRUE(store::Json::parse(store::prefs().getString(MemeGridGen::kTop10MemeShow)).ok());
}

// A stored list of thousands of picks (or one pick thousands of times) shows at most ten, each once.
TEST(MemeGridGen, StoredPicksAreCappedAtTenWithoutDuplicates) {
  TempDir dir;
  GridWorld world(dir, 84, kMonday);
  world.grid->OnInitMeme();
  // Marks the lists below as today's, so they are restored instead of being drawn anew.
  store::prefs().setString(MemeGridGen::kRandomToday, world.grid->today());
  auto entry = [&](size_t i) {
    return "{\"id\":" + std::to_string(i) + ",\"audioPath\":\"" + world.memes()[i].audioPath + "\"}";
  };
  std::string many = "[", repeated = "[";
  for (size_t i = 0; i < 3000; ++i) {
    // The first list runs through all 84 memes again and again; the second repeats the first three
    // a thousand times each.
    many += (i ? "," : "") + entry(i % 84);
    repeated += (i ? "," : "") + entry(i % 3);
  }
  // The closing brackets are added here, and both finished strings live until the loop ends.
  for (const std::string& stored : {many + "]", repeated + "]"}) {
    store::prefs().setString(MemeGridGen::kTop10MemeShow, stored);
    world.grid->ShowFavouriteMemes();
    const auto names = world.pickNames();
    // The long list is cut to ten. The repeated one gives just its three different memes and is
    // not filled up to ten.
    EXPECT_EQ(names.size(), stored == many + "]" ? 10u : 3u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "no pick twice";
  }
}

TEST(MemeGridGen, LikeStateIsSharedByEveryDecoyAndKeptAcrossRestart) {
  TempDir dir;
  {
    GridWorld world(dir, 24, kMonday);
    world.grid->OnInitMeme();
    std::vector<engine::SceneObject*> decoys;
    for (auto* t : world.tiles())
      if (t->name() == "DontTouchButton") decoys.push_back(t);
    ASSERT_EQ(decoys.size(), 2u);
    auto* like = decoys[0]->child("LikeButton");
    // Clicks through the button itself, so the test also covers the listener that the grid
    // attaches to the tile.
    like->get<ui::Button>()->dispatchClick({});
    EXPECT_TRUE(world.grid->isLiked);
    EXPECT_EQ(store::prefs().getInt("TymStatus"), 1);
    // The tiles of page 2 are built after the click, so their tint has to come from the shared
    // flag and not from the tile that was pressed.
    world.pager->NextPage();
    for (auto* t : world.tiles()) {
      if (t->name() == "DontTouchButton") {
        EXPECT_EQ(t->child("LikeButton")->get<ui::Image>()->color(), world.grid->favouriteTint);
      }
    }
  }
  GridWorld restarted(dir, 24, kMonday);
  restarted.grid->OnInitMeme();
  EXPECT_TRUE(restarted.grid->isLiked);
  EXPECT_TRUE(MemeGridGen::LoadTymStatus());
}

TEST(MemeGridGen, NextAndPrevStopAtTheEnds) {
  TempDir dir;
  GridWorld world(dir, 25, kMonday);
  world.grid->OnInitMeme();
  world.grid->PrevPage();
  EXPECT_EQ(world.grid->curPage, 1);
  // Jumps to the last of the three pages without the pager; NextPage must compare with maxPage and
  // stay there.
  world.grid->curPage = 3;
  world.grid->NextPage();
  EXPECT_EQ(world.grid->curPage, 3);
}

TEST(MemeGridGen, BackReturnsToTheFirstPageOfTheView) {
  TempDir dir;
  GridWorld world(dir, 30, kMonday);
  world.grid->OnInitMeme();
  world.pager->GoToPage(3);
  ASSERT_EQ(world.grid->curPage, 3);
  world.grid->Back();
  EXPECT_EQ(world.grid->curPage, 1);
  EXPECT_EQ(world.pager->curPage, 1);
  const auto names = world.tileNames();
  // Searches the whole page because a don't-touch tile may take the first place.
  EXPECT_NE(std::find(names.begin(), names.end(), "button_0"), names.end()) << "page 1 shows the first meme";
  EXPECT_EQ(world.pager->pageNumberButtons.size(), 3u);
}

// The tab pictures each operation leaves on (ShowAll, showFav, settingBtn); "-" is untouched.
struct TabCase {
  const char* name;
  // A plain function pointer is enough, since the lambdas in the cases below capture nothing.
  void (*apply)(MemeGridGen&);
  // One letter for each tab in the order above: D for DefaultTab, T for ToggleTab.
  const char* pictures;
};

class TabButtons : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabButtons, SetThePictureOfTheirTabOnly) {
  TempDir dir;
  GridWorld world(dir, 12, kMonday);
  MemeGridGen& grid = *world.grid;
  grid.OnInitMeme();
  ui::Button* tabs[3];
  int i = 0;
  for (const char* name : {"ShowAll", "ShowFav", "SettingBtn"}) {
    auto& tab = world.engine.create(name, &world.canvas);
    tab.add<ui::Image>();
    // The order of the names fixes the index of each tab, which must match the order of the
    // letters in the case.
    tabs[i++] = &tab.add<ui::Button>();
  }
  grid.ShowAll = tabs[0];
  grid.showFav = tabs[1];
  grid.settingBtn = tabs[2];
  // Three separate pictures, so the comparison of references at the end tells exactly which one a
  // tab was given.
  grid.DefaultTab = std::make_shared<ui::Picture>(2, 2);
  grid.ToggleTab = std::make_shared<ui::Picture>(4, 4);
  const ui::PictureRef untouched = std::make_shared<ui::Picture>(1, 1);
  // Every tab starts with a picture the grid does not know, so one that is still there proves the
  // tab was left alone.
  for (ui::Button* tab : tabs) tab->object().get<ui::Image>()->setPicture(untouched);
  const size_t tilesBefore = world.tiles().size();

  GetParam().apply(grid);

  const std::string expected = GetParam().pictures;
  for (int t = 0; t < 3; ++t) {
    const ui::PictureRef& shown = tabs[t]->object().get<ui::Image>()->picture();
    // For "DDT" the first two tabs must show DefaultTab and the third ToggleTab; for "T--" the
    // last two keep the picture set above.
    const ui::PictureRef& want = expected[t] == 'D' ? grid.DefaultTab : expected[t] == 'T' ? grid.ToggleTab : untouched;
    EXPECT_EQ(shown, want) << "tab " << t;
  }
  EXPECT_EQ(world.tiles().size(), tilesBefore) << "the grid is not touched";
}

// The last argument names each test after its case, so the names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, TabButtons,
    ::testing::Values(TabCase{"ShowSettings", [](MemeGridGen& g) { g.ShowSettings(); }, "DDT"},
                      TabCase{"UpdateAllFolder", [](MemeGridGen& g) { g.UpdateAllFolder(g.ToggleTab); }, "T--"},
                      TabCase{"UpdateFavFolder", [](MemeGridGen& g) { g.UpdateFavFolder(g.ToggleTab); }, "-T-"},
                      TabCase{"UpdateSettingButton", [](MemeGridGen& g) { g.UpdateSettingButton(g.DefaultTab); },
                              "--D"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemeGridGen, DownloadEventNameUsesTheLastPieceOfThePath) {
  // The path is cut at underscores, so "Sound/air_horn" gives "horn". With no underscore in it,
  // "Sound/bonk" is one piece and goes in whole, folder included.
  EXPECT_EQ(MemeGridGen::DownloadEventName("Sound/air_horn", 2), "Download_sound_horn_Page2");
  EXPECT_EQ(MemeGridGen::DownloadEventName("Sound/bonk", 1), "Download_sound_Sound/bonk_Page1");
}

}  // namespace
}  // namespace mb
