/*
 * Checks that a repaint covers what changed and little more, first on hand-built draw lists and
 * then on a real offscreen screen. The list tests pass a run of frames through one tracker, which
 * compares the new list with the one it saw last, so their updates depend on their order. The last
 * test drives the engine, input and screen together and uses a forced full repaint as the
 * reference for the partial ones.
 */
#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/engine/engine.h"
#include "platform/render/damage.h"
#include "platform/render/screen.h"
#include "platform/ui/input.h"
#include "scenes/demo/ui_gallery.h"
#include "support/testing.h"

namespace mb::render {
namespace {

const Color kBackground = Color::rgb(0x000000);

// A list of solid squares of side 20, one per position.
ui::DrawList squares(const std::vector<Vec2>& at, std::optional<ui::Rect> clip = std::nullopt) {
  ui::DrawList list;
  list.screenWidth = 320;
  list.screenHeight = 320;
  ui::DrawBuilder builder(list);
  // The clip goes in before the polygons so that it applies to all of them; without one the
  // squares are drawn unscissored.
  builder.setClip(clip);
  for (Vec2 p : at) {
    // The corners run round the square from p: for (10, 10) they are (10, 10), (30, 10), (30, 30)
    // and (10, 30).
    const Vec2 corners[4] = {p, {p.x + 20, p.y}, {p.x + 20, p.y + 20}, {p.x, p.y + 20}};
    const Vec2 uvs[4] = {};
    const Color colors[4] = {Color::rgb(0xffffff), Color::rgb(0xffffff), Color::rgb(0xffffff), Color::rgb(0xffffff)};
    builder.polygon(corners, uvs, colors, 4, nullptr, {});
  }
  return list;
}

bool covers(const std::vector<PixelBox>& rects, int x, int y) {
  // Boxes are half-open: {0, 0, 320, 320} covers x = 319 but not x = 320.
  return std::any_of(rects.begin(), rects.end(),
                     [&](const PixelBox& b) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; });
}

TEST(Damage, FirstFrameAndResizesRepaintEverythingThenOnlyWhatChanged) {
  DamageTracker damage;
  EXPECT_EQ(damage.update(squares({{10, 10}, {200, 200}}), kBackground),
            (std::vector<PixelBox>{{0, 0, 320, 320}}));
  // The list is built afresh, so an empty answer shows that frames are compared by content and not
  // by identity.
  EXPECT_TRUE(damage.update(squares({{10, 10}, {200, 200}}), kBackground).empty());

  // The second square moves from x 200..220 to 240..260, and both places need paint: the old one
  // to uncover the background, the new one to show the square.
  const std::vector<PixelBox> moved = damage.update(squares({{10, 10}, {240, 200}}), kBackground);
  EXPECT_TRUE(covers(moved, 205, 205)) << "where the square was";
  EXPECT_TRUE(covers(moved, 255, 215)) << "where it is now";
  EXPECT_FALSE(covers(moved, 15, 15)) << "the square that stayed";
  // Areas are simply added, so overlapping boxes would count twice against the bound of four
  // tiles.
  long area = 0;
  for (const PixelBox& b : moved) area += long(b.x1 - b.x0) * (b.y1 - b.y0);
  EXPECT_LE(area, 4L * DamageTracker::kTile * DamageTracker::kTile);

  ui::DrawList bigger = squares({{10, 10}, {240, 200}});
  bigger.screenWidth = 400;
  EXPECT_EQ(damage.update(bigger, kBackground), (std::vector<PixelBox>{{0, 0, 400, 320}}));
  EXPECT_EQ(damage.update(bigger, Color::rgb(0x202020)), (std::vector<PixelBox>{{0, 0, 400, 320}}))
      << "a new letterbox colour shows everywhere";
}

TEST(Damage, ScissorAndDrawingOrderCount) {
  DamageTracker damage;
  damage.update(squares({{10, 10}, {20, 20}}), kBackground);
  // The squares overlap in 20..30 on both axes, which holds the probe (25, 25). Both are white, so
  // it is the order itself that counts as a change, not the resulting colour.
  EXPECT_TRUE(covers(damage.update(squares({{20, 20}, {10, 10}}), kBackground), 25, 25))
      << "the same squares in the other order overlap the other way";
  damage.update(squares({{100, 100}}), kBackground);
  // The scissor ends at x = 110 and cuts off the square's right half. The probe at 105 lies in the
  // half that remains, so the damage may be wider than the pixels that differ.
  EXPECT_TRUE(covers(damage.update(squares({{100, 100}}, ui::Rect{0, 0, 110, 320}), kBackground), 105, 105))
      << "a scissor that cuts the square changes its pixels";
  damage.forget();
  EXPECT_EQ(damage.update(squares({{100, 100}}), kBackground).size(), 1u);
}

// The gallery with its ring running: frames painted in damaged rectangles only end up with the very
// pixels a whole repaint gives.
TEST(Damage, PartialRepaintsGiveTheWholeRepaintsPixels) {
  mb::testing::TempDir dir;
  auto screen = Screen::openOffscreen(540, 960);
  ASSERT_TRUE(screen);
  engine::Engine engine;
  ui::Input input{engine};
  scenes::registerUiGallery(engine);
  engine.loadScene(scenes::kUiGalleryScene);
  engine.frame(1.0 / 60);
  ASSERT_TRUE(input.tap(*engine.find("Canvas/Popup/CloseBtn")));
  ASSERT_TRUE(input.tap(*engine.find("Canvas/Header/ShineToggle")));
  // Every step is drawn, so the screen's pixels are built up from many partial paints before they
  // are compared.
  for (int i = 0; i < 40; ++i) {  // the popup fades out, the switch slides
    engine.frame(1.0 / 60);
    screen->draw(engine);
  }
  ASSERT_TRUE(input.tap(*engine.find("Canvas/Grid/Tile5/Button")));
  uint64_t largest = 0;
  for (int i = 0; i < 20; ++i) {
    engine.frame(1.0 / 60);
    // A frame that paints nothing returns false and is left out, since the statistic then belongs
    // to an earlier paint.
    if (screen->draw(engine)) largest = std::max(largest, screen->stats().lastPaintedPixels);
  }
  EXPECT_GT(largest, 0u);
  EXPECT_LT(largest, 540u * 960u / 4) << "the ring and status line, not the page";
  const std::string partial = (dir / "partial.png").string(), whole = (dir / "whole.png").string();
  ASSERT_TRUE(screen->screenshot(partial));
  // The engine does not advance between the two screenshots, so both show the same moment and any
  // difference comes from the painting.
  screen->invalidate();
  ASSERT_TRUE(screen->draw(engine));
  ASSERT_TRUE(screen->screenshot(whole));
  testing::PixelImage a(partial), b(whole);
  ASSERT_TRUE(a.ok() && b.ok());
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += testing::distance(a.at(x, y), b.at(x, y)) > 0 ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace mb::render
