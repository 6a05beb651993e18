/*
 * Checks how the canvas maps its own units to screen pixels: uniform scaling with letterbox bars,
 * rotated geometry, and the signature of a draw list. Tests set the screen size or an object's
 * transform, then ask the canvas for bounds, hits or draw output.
 */
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "ui_fixture.h"

namespace mb::ui {
namespace {

using UiTest = testing::UiFixture;

struct ScreenCase {
  int width, height;
  float scale;
  Rect area;        // the canvas on screen
  Rect topLeftBox;  // a 100 x 100 box pinned to the canvas's top-left corner
};

class CanvasScaling : public testing::UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaling, FitsTheReferenceResolutionAndLetterboxesTheRest) {
  const auto& c = GetParam();
  canvas.setScreenSize(c.width, c.height);
  auto& box = engine.create("Box", &root);
  // Anchor and pivot both sit at the top-left corner (y runs up in canvas space), so the box's
  // screen corner coincides with the canvas's.
  box.rect().anchorMin = box.rect().anchorMax = {0, 1};
  box.rect().pivot = {0, 1};
  box.rect().size = {100, 100};
  auto& middle = place("Middle", nullptr, {10, 10});

  EXPECT_FLOAT_EQ(canvas.scale(), c.scale);
  EXPECT_EQ(canvas.screenArea(), c.area);
  auto g = canvas.geometryOf(box);
  ASSERT_TRUE(g);
  Rect b = screenBounds(*g);
  EXPECT_FLOAT_EQ(b.x, c.topLeftBox.x);
  EXPECT_FLOAT_EQ(b.y, c.topLeftBox.y);
  EXPECT_FLOAT_EQ(b.w, c.topLeftBox.w);
  EXPECT_FLOAT_EQ(b.h, c.topLeftBox.h);

  Input input(engine);
  auto center = input.screenCenter(middle);
  ASSERT_TRUE(center);
  EXPECT_FLOAT_EQ(center->x, c.width / 2.f);
  EXPECT_FLOAT_EQ(center->y, c.height / 2.f);
}

// The smaller axis ratio wins. On 1080 x 1080, 1080 / 1920 = 0.5625 makes the canvas 607.5 wide,
// which leaves (1080 - 607.5) / 2 = 236.25 on either side.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScreenCase{540, 960, 0.5f, {0, 0, 540, 960}, {0, 0, 50, 50}},
                                           ScreenCase{1080, 1080, 0.5625f, {236.25f, 0, 607.5f, 1080},
                                                      {236.25f, 0, 56.25f, 56.25f}}));

TEST_F(UiTest, LetterboxIsOutsideTheCanvas) {
  canvas.setScreenSize(1080, 1080);
  stretched("Backdrop").add<Image>(Color{0, 0, 0, 0.5f});
  EXPECT_EQ(canvas.hitTest({540, 540}).size(), 1u);
  // x = 100 falls in the left bar, which ends at 236.25, so even a stretched backdrop neither
  // catches presses nor draws there.
  EXPECT_TRUE(canvas.hitTest({100, 540}).empty());
  EXPECT_FALSE(testing::covered(draw(), {100, 540}));
}

TEST_F(UiTest, FlipAnglesForeshortenAndZTurns) {
  auto& o = place("Card", nullptr, {400, 200});
  o.add<Image>();
  // The projected width is 400 * cos 60° = 200, while the height keeps its 200.
  o.rect().angles.y = 60;  // half as wide
  Rect b = screenBounds(*canvas.geometryOf(o));
  EXPECT_NEAR(b.w, 200, 1e-3);
  EXPECT_NEAR(b.h, 200, 1e-3);
  // Assigning all three angles also clears the flip, so the quarter turn simply swaps width and
  // height.
  o.rect().angles = {0, 0, 90};
  b = screenBounds(*canvas.geometryOf(o));
  EXPECT_NEAR(b.w, 200, 1e-3);
  EXPECT_NEAR(b.h, 400, 1e-3);
}

TEST_F(UiTest, SignatureChangesOnlyWithWhatIsVisible) {
  auto& o = place("Tile", nullptr, {300, 300});
  auto& image = o.add<Image>(Color::rgb(0x123456));
  uint64_t first = draw().signature();
  EXPECT_EQ(draw().signature(), first);
  image.setColor(Color::rgb(0x123457));
  EXPECT_NE(draw().signature(), first);
  image.setColor(Color::rgb(0x123456));
  // Going back to the first colour restores the first signature: it depends on what is drawn, not
  // on how many changes were made.
  EXPECT_EQ(draw().signature(), first);
  o.rect().position.x += 1;
  EXPECT_NE(draw().signature(), first);
}

}  // namespace
}  // namespace mb::ui
