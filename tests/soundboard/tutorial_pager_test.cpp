// The tutorial pager: blocked edge drags, the swipe threshold, snapping and the page buttons.
#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "soundboard/popup_tutorial.h"

namespace mb {
namespace {

constexpr float kPage = 800;

// Builds a three-page tutorial by hand: a view one page wide, a row of three pages inside it and
// one dot per page. The tests drag the view or tap the page buttons, then compare the row's
// offset, the enlarged dot and the scroll view's own page number, which can differ from each
// other.
struct TutorialFixture : ::testing::Test {
  engine::Engine engine;
  engine::VirtualClockRunner run{engine};
  engine::SceneObject& canvas = engine.create("Canvas");
  ui::Input input{engine};
  engine::SceneObject* view = nullptr;
  engine::SceneObject* row = nullptr;
  engine::SceneObject* dots = nullptr;
  ScrollViewCustom* scroll = nullptr;
  PopupTutorial* tutorial = nullptr;

  TutorialFixture() {
    canvas.add<ui::Canvas>();
    auto& popup = engine.create("PopupTutorial", &canvas);
    tutorial = &popup.add<PopupTutorial>();
    view = &engine.create("ContentPopup", &popup);
    view->rect().size = {kPage, 600};
    view->add<ui::Image>(Color::rgb(0xffffff));
    scroll = &view->add<ScrollViewCustom>();
    scroll->vertical = false;
    row = &engine.create("ContentScrollView", view);
    // Anchor and pivot both sit on the left edge, so the row's x is 0 on the first page, -800 on
    // the second and -1600 on the third.
    row->rect().anchorMin = row->rect().anchorMax = {0, 0.5f};
    row->rect().pivot = {0, 0.5f};
    row->rect().size = {3 * kPage, 600};
    dots = &engine.create("SwipeRect", &popup);
    dots->rect().position = {0, -400};  // below the pages, so it does not take their drags
    for (int i = 0; i < 3; ++i) {
      auto& page = engine.create("Page" + std::to_string(i), row);
      page.add<ui::LayoutElement>();
      page.rect().anchorMin = page.rect().anchorMax = {0, 0.5f};
      page.rect().pivot = {0, 0.5f};
      page.rect().position = {kPage * i, 0};
      page.rect().size = {kPage, 600};
      auto& button = engine.create("Button", &page);
      button.rect().size = {200, 100};
      button.add<ui::Image>();
      button.add<ui::Button>();
      engine.create("Dot" + std::to_string(i), dots).add<ui::Image>();
    }
    scroll->setContent(row);
    // The references are set before the first frames run below, so the components find the view,
    // row and dots in place when those frames update them.
    tutorial->ContentPopup = view;
    tutorial->ContentScrollView = row;
    tutorial->ScrollViewCustom = scroll;
    tutorial->SwipeRect = dots;
    tutorial->DotActive = Color::rgb(0xffb300);
    tutorial->DotDeactive = Color::rgb(0xcccccc);
    run.frames(2);
  }

  float x() const { return row->rect().position.x; }
  // The shown dot is told by its scale, not its colour; -1 means that no dot is enlarged.
  int shownDot() const {
    for (int i = 0; i < 3; ++i)
      if (dots->children()[i]->rect().scale.x > 1.05f) return i;
    return -1;
  }
  void swipe(float dx) {
    input.drag(*view, dx, 0);
    // Two seconds of virtual time let the snap finish, so callers see the row at rest.
    run.seconds(2);
  }
};

TEST_F(TutorialFixture, FirstPageBlocksADragToTheRight) {
  EXPECT_EQ(shownDot(), 0);
  swipe(300);
  EXPECT_TRUE(scroll->isDag);
  EXPECT_EQ(scroll->currentPage, 0);
  EXPECT_FLOAT_EQ(x(), 0);
}

// A drag distance, negative to the left, and the page it should end on when it starts from the
// first page.
struct SwipeCase {
  float dx;
  int page;
};

class SwipeThresholdTest : public TutorialFixture, public ::testing::WithParamInterface<SwipeCase> {};

// A drag of -150 is under the threshold and returns to x 0; -200 passes it and ends at -800. Even
// -1500, almost two page widths, moves on by a single page.
TEST_P(SwipeThresholdTest, SnapsToWholePagesOnePageAtMost) {
  swipe(GetParam().dx);
  EXPECT_FALSE(scroll->isSnapping);
  EXPECT_EQ(scroll->currentPage, GetParam().page);
  EXPECT_FLOAT_EQ(x(), -kPage * GetParam().page);
  EXPECT_EQ(shownDot(), GetParam().page);
}

// 0.2 of a page is 160 units: at or under it the row snaps back.
INSTANTIATE_TEST_SUITE_P(Drags, SwipeThresholdTest,
                         ::testing::Values(SwipeCase{-100, 0}, SwipeCase{-150, 0}, SwipeCase{-200, 1},
                                           SwipeCase{-700, 1}, SwipeCase{-1500, 1}));

TEST_F(TutorialFixture, LastPageBlocksADragToTheLeft) {
  // Each 400 is half a page, well over the threshold, so two drags reach the last page. The final
  // drag to the right shows that only the outward direction is blocked there.
  swipe(-400);
  swipe(-400);
  ASSERT_EQ(scroll->currentPage, 2);
  swipe(-400);
  EXPECT_TRUE(scroll->isDag);
  EXPECT_EQ(scroll->currentPage, 2);
  EXPECT_FLOAT_EQ(x(), -2 * kPage);
  swipe(400);
  EXPECT_EQ(scroll->currentPage, 1);
}

class SnapTimeTest : public TutorialFixture, public ::testing::WithParamInterface<float> {};

// The snap runs on game time: a slowed game snaps slower.
TEST_P(SnapTimeTest, SnapEasesTowardsThePageAtSnapSpeed) {
  engine.time().timeScale = GetParam();
  input.drag(*view, -300, 0);
  // Read before any frame runs, so it holds where the drag left the row and the next frame is the
  // snap's first step.
  const float released = x();
  run.frames(1);
  // One frame covers 1/60 * timeScale * 10 of the remaining way: about 0.167 at full speed and
  // 0.042 at a quarter. From -300 towards -800 that gives about -383 or -321. The cap at 1 keeps a
  // long frame from overshooting the page.
  const float expected = released + (-kPage - released) * std::min(1.f, (1.f / 60) * GetParam() * 10);
  EXPECT_NEAR(x(), expected, 0.5f);
  EXPECT_TRUE(scroll->isSnapping);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, SnapTimeTest, ::testing::Values(1.f, 0.25f));

TEST_F(TutorialFixture, PageButtonMovesTheRowButTheNextDragSnapsFromTheViewsOwnPage) {
  ASSERT_TRUE(input.tap(*row->children()[0]->child("Button")));
  EXPECT_FLOAT_EQ(x(), -kPage);
  EXPECT_EQ(shownDot(), 1);
  EXPECT_EQ(scroll->currentPage, 0);
  // The button left the scroll view's currentPage at 0 with the row at -800. A drag of 50 is too
  // short to turn a page by itself, but it puts the row at about -850, far past the threshold when
  // measured from page 0, so the snap goes to page 1.
  swipe(-50);
  EXPECT_EQ(scroll->currentPage, 1);
  EXPECT_FLOAT_EQ(x(), -kPage);
}

TEST_F(TutorialFixture, LastPageButtonClosesThePopup) {
  ASSERT_TRUE(input.tap(*row->children()[0]->child("Button")));
  ASSERT_TRUE(input.tap(*row->children()[1]->child("Button")));
  // The first two buttons each bring in the next page; the third has none to go to and closes the
  // popup instead.
  ASSERT_TRUE(input.tap(*row->children()[2]->child("Button")));
  EXPECT_FALSE(tutorial->object().activeSelf());
}

TEST_F(TutorialFixture, PagesTakeThePopupSize) {
  // The fixture adds this LayoutElement without sizes, so the values checked here were filled in
  // by the popup's own code.
  auto* layout = row->children()[1]->get<ui::LayoutElement>();
  EXPECT_FLOAT_EQ(layout->preferredWidth, kPage);
  EXPECT_FLOAT_EQ(layout->preferredHeight, 600);
}

}  // namespace
}  // namespace mb
