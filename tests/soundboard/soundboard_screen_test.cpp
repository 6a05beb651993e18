// The built screen, driven by taps: paging, the favourites tab and back, a heart, a locked page.
#include "scenes/play/soundboard_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/store/files.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/input.h"
#include "soundboard/swipe_controller.h"
#include "support/testing.h"
#include "grid_world.h"

namespace mb {
namespace {

TEST(SoundboardScreen, TapsPageFavouriteAndReachALockedPage) {
  testing::TempDir dir;
  testing::GridWorld world(dir, 84, {2024, 3, 4, 10, 0, 0});
  world.grid->object().destroy();  // the screen brings its own grid
  world.run.frames(1);
  auto& grid = buildSoundboardScreen(world.canvas);
  ui::Input input(world.engine);
  // Headless: nothing draws, so lay the canvas out the way a frame's drawing does before each tap.
  auto settle = [&] {
    world.run.frames(1);
    ui::DrawList list;
    ui::DrawBuilder builder(list);
    ui::Canvas::of(world.canvas)->buildDrawList(builder);
  };
  settle();
  auto tiles = [&] { return testing::GridWorld::live(*grid.gridContainer); };
  ASSERT_EQ(tiles().size(), 14u);
  EXPECT_EQ(grid.swipeController->pageNumberButtons.size(), 7u);

  ASSERT_TRUE(input.tap(*world.engine.find("Canvas/Soundboard/Pager/NextButton")));
  EXPECT_EQ(grid.curPage, 2);
  settle();

  engine::SceneObject* first = nullptr;
  for (auto* t : tiles())
    if (t->name() != "DontTouchButton") first = first ? first : t;
  ASSERT_TRUE(input.tap(*first->find("FunBtn/FavouriteButton")));
  EXPECT_TRUE(world.memes()[12].isFavourite);
  world.notice->setActive(false);

  ASSERT_TRUE(input.tap(*world.engine.find("Canvas/Soundboard/Tabs/ShowFav")));
  settle();
  EXPECT_TRUE(grid.showMemeFav);
  ASSERT_EQ(tiles().size(), 1u);
  EXPECT_EQ(tiles()[0]->name(), "button_0");
  ASSERT_TRUE(input.tap(*world.engine.find("Canvas/Soundboard/Tabs/ShowAll")));
  settle();
  EXPECT_EQ(tiles().size(), 14u);

  core::ServiceScope online(core::servicesWith({.reachable = true}));
  ASSERT_TRUE(input.tap(grid.swipeController->pageNumberButton(5)->object()));
  settle();
  EXPECT_EQ(grid.curPage, 5);
  EXPECT_TRUE(grid.PopupReward->activeSelf());
  EXPECT_TRUE(input.tap(*world.engine.find("Canvas/Soundboard/GridArea/PopupReward/WatchedAds")));
  EXPECT_TRUE(grid.PopupReward->activeSelf());  // no ad network: nothing is granted
}

// A row longer than the pager keeps the current page's number and both its neighbours wholly in view,
// so they can be tapped; on page 2 that includes page 1.
TEST(SoundboardScreen, PageRowShowsTheCurrentPagesNeighboursWhole) {
  testing::TempDir dir;
  testing::GridWorld world(dir, 240, {2024, 3, 4, 10, 0, 0});
  world.grid->object().destroy();
  world.run.frames(1);
  auto& grid = buildSoundboardScreen(world.canvas);
  ui::Input input(world.engine);
  core::ServiceScope online(core::servicesWith({.reachable = true}));
  auto settle = [&] {
    for (int i = 0; i < 2; ++i) {
      world.run.frames(1);
      ui::DrawList list;
      ui::DrawBuilder builder(list);
      ui::Canvas::of(world.canvas)->buildDrawList(builder);
    }
  };
  auto bounds = [](engine::SceneObject& o) { return ui::screenBounds(*ui::Canvas::of(o)->geometryOf(o)); };
  settle();
  SwipeController& pager = *grid.swipeController;
  ASSERT_GT(pager.maxPage, 12) << "the row must be longer than the pager";
  const ui::Rect row = bounds(*world.engine.find("Canvas/Soundboard/Pager/PageNumbers"));
  for (int page : {2, 3, 9, pager.maxPage - 1}) {
    SCOPED_TRACE("page " + std::to_string(page));
    pager.GoToPage(page);
    settle();
    for (int shown : {page - 1, page, page + 1}) {
      ui::Button* number = pager.pageNumberButton(shown);
      ASSERT_NE(number, nullptr) << "page " << shown;
      const ui::Rect b = bounds(number->object());
      EXPECT_GE(b.x, row.x - 0.5f) << "page " << shown;
      EXPECT_LE(b.right(), row.right() + 0.5f) << "page " << shown;
    }
  }
  pager.GoToPage(2);
  settle();
  ASSERT_TRUE(input.tap(pager.pageNumberButton(1)->object()));
  EXPECT_EQ(grid.curPage, 1);
}

// A reload of the catalogue replaces every record the live tiles were built on (the old list is freed;
// with no stored copy the built-in catalogue loads); a heart tapped afterwards marks the reloaded record
// of the tile's meme.
TEST(SoundboardScreen, TileButtonsActOnTheCatalogueReloadedUnderThem) {
  testing::TempDir dir;
  core::ServiceScope folder(core::servicesWith({.dataDir = dir.path()}));
  testing::GridWorld world(dir, 30, {2024, 3, 4, 10, 0, 0});
  world.grid->object().destroy();
  world.run.frames(1);
  auto& grid = buildSoundboardScreen(world.canvas);
  ui::Input input(world.engine);
  auto settle = [&] {
    world.run.frames(1);
    ui::DrawList list;
    ui::DrawBuilder builder(list);
    ui::Canvas::of(world.canvas)->buildDrawList(builder);
  };
  settle();
  std::weak_ptr<MemeList> before = grid.memeElements;
  grid.LoadFavourites();
  ASSERT_TRUE(before.expired()) << "the tiles' records are gone";
  MemeElement* reloaded = grid.MemeWithId(3);
  ASSERT_NE(reloaded, nullptr);
  auto favourites = [&] {
    return std::count_if(grid.memeElements->begin(), grid.memeElements->end(),
                         [](const MemeElement& m) { return m.isFavourite; });
  };
  const auto favouritesBefore = favourites();
  ASSERT_FALSE(reloaded->isFavourite);

  engine::SceneObject* tile = nullptr;
  for (auto* t : testing::GridWorld::live(*grid.gridContainer))
    if (t->name() == "button_3") tile = t;
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(input.tap(*tile->find("FunBtn/FavouriteButton")));
  EXPECT_TRUE(reloaded->isFavourite);
  EXPECT_EQ(favourites(), favouritesBefore + 1);
}

}  // namespace
}  // namespace mb
