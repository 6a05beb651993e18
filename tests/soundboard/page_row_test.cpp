// The page number row of the built screen on a catalogue of 20,000 memes (1,667 pages): only the buttons
// around what the row shows live, each where its page belongs, and they act as a button per page would.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/installed.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "scenes/play/soundboard_screen.h"
#include "soundboard/swipe_controller.h"
#include "grid_world.h"

namespace mb {
namespace {

constexpr int kMemes = 20000;
constexpr int kPages = 1667;
constexpr size_t kMostLiveButtons = 32;
constexpr float kPageStep = 104;  // a button and the gap after it, in canvas units

struct PageRow : ::testing::Test {
  testing::TempDir dir;
  testing::GridWorld world{dir, kMemes, {2024, 3, 4, 10, 0, 0}};
  testing::InstalledPrefs prefs;  // in memory: the first build writes a lock key for every page
  MemeGridGen* grid = nullptr;
  SwipeController* pager = nullptr;
  ui::Input input{world.engine};
  std::optional<core::ServiceScope> online;

  PageRow() {
    world.grid->object().destroy();  // the screen brings its own grid
    world.run.frames(1);
    grid = &buildSoundboardScreen(world.canvas);
    pager = grid->swipeController;
    online.emplace(core::servicesWith({.reachable = true}));
    settle();
  }
  // Headless: lay the canvas out the way a frame's drawing does.
  ui::DrawList settle() {
    ui::DrawList list;
    for (int i = 0; i < 2; ++i) {
      world.run.frames(1);
      list.clear();
      ui::DrawBuilder builder(list);
      ui::Canvas::of(world.canvas)->buildDrawList(builder);
    }
    return list;
  }
  engine::SceneObject& numbers() { return *pager->PageNumberParent; }
  std::vector<engine::SceneObject*> liveButtons() { return testing::GridWorld::live(numbers()); }
  std::set<engine::SceneObject*> liveSet() {
    const auto live = liveButtons();
    return {live.begin(), live.end()};
  }
  static ui::Rect bounds(engine::SceneObject& o) { return ui::screenBounds(*ui::Canvas::of(o)->geometryOf(o)); }
  ui::Rect rowBounds() { return bounds(*world.engine.find("Canvas/Soundboard/Pager/PageNumbers")); }
  static std::string label(ui::Button& button) {
    return button.object().getInChildren<ui::RichLabel>(true)->text();
  }
  // A number button wholly inside the row, by its page; null when none shows that page.
  ui::Button* shownButton(int page) {
    ui::Button* button = pager->pageNumberButton(page);
    if (!button) return nullptr;
    const ui::Rect b = bounds(button->object()), row = rowBounds();
    return b.x >= row.x - 0.5f && b.right() <= row.right() + 0.5f ? button : nullptr;
  }
  // Every live button names and labels its page and sits one step right of the page before it.
  void expectButtonsInPageOrder() {
    const float step = kPageStep * ui::Canvas::of(world.canvas)->scale();
    for (size_t i = 0; i < pager->pageNumberButtons.size(); ++i) {
      ui::Button& button = *pager->pageNumberButtons[i];
      const int page = pager->firstPageNumber + static_cast<int>(i);
      EXPECT_EQ(button.object().name(), "Page" + std::to_string(page));
      EXPECT_EQ(label(button), std::to_string(page));
      if (i == 0) continue;
      const float gap = bounds(button.object()).x - bounds(pager->pageNumberButtons[i - 1]->object()).x;
      EXPECT_NEAR(gap, step, 0.01f) << "page " << page;
    }
  }
};

TEST_F(PageRow, KeepsFewLiveButtonsOnEveryPageWithTheCurrentOneShownAndMarked) {
  ASSERT_EQ(pager->maxPage, kPages);
  for (int page : {1, 2, 9, 834, kPages - 1, kPages}) {
    SCOPED_TRACE("page " + std::to_string(page));
    pager->GoToPage(page);
    settle();
    EXPECT_LE(liveButtons().size(), kMostLiveButtons);
    EXPECT_EQ(pager->pageNumberButtons.size(), liveButtons().size());
    for (int shown : {page - 1, page, page + 1}) {
      if (shown < 1 || shown > kPages) continue;
      ui::Button* button = shownButton(shown);
      ASSERT_NE(button, nullptr) << "page " << shown << " is not wholly in view";
      const Color tint = button->object().get<ui::Image>()->color();
      EXPECT_EQ(tint, shown == page ? pager->selectedPageTint : pager->defaultPageTint) << "page " << shown;
    }
    expectButtonsInPageOrder();
  }
}

// Dragged by hand, the row brings the numbers of far pages into view; tapping one shows its page.
TEST_F(PageRow, AFarNumberTappedAfterDraggingTheRowShowsItsPage) {
  engine::SceneObject& row = *world.engine.find("Canvas/Soundboard/Pager/PageNumbers");
  const std::set<engine::SceneObject*> before = liveSet();
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(input.drag(row, -600, 0));
    settle();
  }
  EXPECT_EQ(liveSet(), before) << "the same buttons, bound to other pages";
  const float left = rowBounds().x;
  ui::Button* far = nullptr;
  for (ui::Button* b : pager->pageNumberButtons)
    if (!far && bounds(b->object()).x > left + 200) far = b;
  ASSERT_NE(far, nullptr);
  const int page = std::stoi(label(*far));
  EXPECT_GT(page, 200) << "40 drags of 600 units pass more than 200 pages";
  EXPECT_EQ(grid->curPage, 1);
  ASSERT_TRUE(input.tap(far->object()));
  settle();
  EXPECT_EQ(grid->curPage, page);
  EXPECT_EQ(pager->curPage, page);
  ASSERT_NE(shownButton(page), nullptr);
  EXPECT_EQ(shownButton(page)->object().get<ui::Image>()->color(), pager->selectedPageTint);
  expectButtonsInPageOrder();
}

TEST_F(PageRow, TheFavouritesViewShrinksTheRowAndTheAllMemesViewGrowsItBack) {
  for (int i = 0; i < 30; ++i) (*grid->memeElements)[size_t(i * 600)].isFavourite = true;
  ASSERT_TRUE(input.tap(*world.engine.find("Canvas/Soundboard/Tabs/ShowFav")));
  settle();
  ASSERT_TRUE(grid->showMemeFav);
  EXPECT_EQ(pager->maxPage, 3);
  ASSERT_EQ(liveButtons().size(), 3u);
  for (int page = 1; page <= 3; ++page) EXPECT_NE(shownButton(page), nullptr) << page;
  expectButtonsInPageOrder();
  ASSERT_TRUE(input.tap(pager->pageNumberButton(3)->object()));
  EXPECT_EQ(grid->curPage, 3);
  ASSERT_TRUE(input.tap(*world.engine.find("Canvas/Soundboard/Tabs/ShowAll")));
  settle();
  EXPECT_EQ(pager->maxPage, kPages);
  EXPECT_LE(liveButtons().size(), kMostLiveButtons);
  EXPECT_NE(shownButton(1), nullptr);
  expectButtonsInPageOrder();
}

// A heart's hit tests leave the row's layout alone; the next frame's drawing lays it out as ever.
TEST_F(PageRow, AHeartTapDoesNotLayTheRowOut) {
  auto* layout = numbers().get<ui::HorizontalLayout>();
  ASSERT_NE(layout, nullptr);
  engine::SceneObject* tile = world.engine.find("Canvas/Soundboard/GridArea/GridContainer/button_1");
  ASSERT_NE(tile, nullptr);
  const uint64_t before = layout->layouts();
  ASSERT_TRUE(input.tap(*tile->find("FunBtn/FavouriteButton")));
  EXPECT_TRUE((*grid->memeElements)[1].isFavourite);
  EXPECT_EQ(layout->layouts(), before);
  settle();
  EXPECT_GT(layout->layouts(), before);
}

// The row with a button per page (the way it was built before it kept only a window of them) draws
// exactly what the windowed row draws, on a near page, a far one, and after a drag. The grid is hidden:
// its decoy tiles sit at random places.
TEST_F(PageRow, DrawsExactlyWhatAButtonPerPageDraws) {
  world.engine.find("Canvas/Soundboard/GridArea")->setActive(false);
  engine::SceneObject& row = *world.engine.find("Canvas/Soundboard/Pager/PageNumbers");
  auto drawn = [&](int page, bool drag) {
    pager->GoToPage(page);
    settle();
    if (drag) {
      EXPECT_TRUE(input.drag(row, -350, 0));
      settle();
    }
    return settle().signature();
  };
  std::vector<uint64_t> windowed;
  for (auto [page, drag] : {std::pair{1, false}, {5, true}, {900, false}, {kPages, false}, {40, true}})
    windowed.push_back(drawn(page, drag));
  pager->pageNumberSlots = 0;
  pager->GeneratePageNumber();
  ASSERT_EQ(liveButtons().size(), size_t(kPages));
  std::vector<uint64_t> whole;
  for (auto [page, drag] : {std::pair{1, false}, {5, true}, {900, false}, {kPages, false}, {40, true}})
    whole.push_back(drawn(page, drag));
  EXPECT_EQ(windowed, whole);
}

}  // namespace
}  // namespace mb
