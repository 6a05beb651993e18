#include <gtest/gtest.h>

#include <cmath>

#include "pixels.h"
#include "platform/engine/engine.h"
#include "platform/render/screen.h"
#include "platform/store/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "scenes/demo/ui_gallery.h"
#include "support/testing.h"

namespace mb::render {
namespace {

using testing::PixelImage;
using testing::Rgb;

// The gallery on a 540 x 960 offscreen screen (half the reference size).
class GalleryScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = Screen::openOffscreen(540, 960);
    ASSERT_TRUE(screen);
    scenes::registerUiGallery(engine);
    engine.loadScene(scenes::kUiGalleryScene);
    engine.frame(1.0 / 60);
  }
  engine::SceneObject& object(const std::string& path) {
    auto* o = engine.find("Canvas/" + path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  // The screen pixel of a point in an object's local units (y up from its bottom-left corner).
  Vec2 pixel(const std::string& path, Vec2 local) {
    auto& o = object(path);
    auto g = ui::Canvas::of(o)->geometryOf(o);
    return g->toScreen.apply(local);
  }
  ui::Rect bounds(const std::string& path) {
    auto& o = object(path);
    return ui::screenBounds(*ui::Canvas::of(o)->geometryOf(o));
  }
  PixelImage shoot(const std::string& name) {
    screen->draw(engine);
    std::string file = (dir / name).string();
    EXPECT_TRUE(screen->screenshot(file));
    return PixelImage(file);
  }
  // Pixels in a screen rectangle that pass `is`.
  template <class Pred>
  static int count(const PixelImage& image, ui::Rect r, Pred is) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.top()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) n += is(image.at(x, y)) ? 1 : 0;
    return n;
  }

  mb::testing::TempDir dir;
  std::unique_ptr<Screen> screen;
  engine::Engine engine;
  ui::Input input{engine};
};

const Rgb kRing{0xff, 0xd7, 0x40};
const Rgb kTile1{0xe5, 0x39, 0x35};
const Rgb kTile5{0x39, 0x49, 0xab};
const Rgb kBackground{0x14, 0x17, 0x22};

TEST_F(GalleryScreenshot, PopupCardSitsOverTheDimmedGrid) {
  PixelImage shot = shoot("open.png");
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.width(), 540);
  EXPECT_EQ(shot.height(), 960);

  EXPECT_LE(testing::distance(shot.at(pixel("Popup/Panel", {100, 60})), {0xfd, 0xfd, 0xff}), 3);
  Rgb dimmed = testing::mix(kTile1, {0, 0, 0}, 0.55f);
  EXPECT_LE(testing::distance(shot.at(pixel("Grid/Tile1", {305, 150})), dimmed), 4);
}

TEST_F(GalleryScreenshot, RingAndLabelsShowOnceThePopupIsClosed) {
  EXPECT_TRUE(input.tap(object("Popup/CloseBtn")));
  EXPECT_FALSE(object("Popup").activeSelf());
  PixelImage shot = shoot("closed.png");
  ASSERT_TRUE(shot.ok());

  // Half a ring, clockwise from the top: the right side is filled, the left shows the track.
  auto& ring = object("Grid/Tile5/Ring");
  float size = ring.rect().size.x, middle = size / 2 - ring.get<ui::Image>()->ringThickness() / 2;
  Vec2 center{size / 2, size / 2};
  Rgb track = testing::mix(kTile5, {255, 255, 255}, 0.22f);
  for (float dy : {-0.6f, 0.f, 0.6f}) {  // 3 o'clock, and a little above and below it
    SCOPED_TRACE(dy);
    Vec2 right{center.x + middle * std::sqrt(1 - dy * dy), center.y + middle * dy};
    Vec2 left{center.x - middle * std::sqrt(1 - dy * dy), center.y + middle * dy};
    EXPECT_LE(testing::distance(shot.at(pixel("Grid/Tile5/Ring", right)), kRing), 6);
    EXPECT_LE(testing::distance(shot.at(pixel("Grid/Tile5/Ring", left)), track), 8);
  }
  // Inside the ring, clear of its text: the tile colour.
  EXPECT_LE(testing::distance(shot.at(pixel("Grid/Tile5/Ring", {center.x, center.y - middle * 0.6f})), kTile5), 3);

  // "Popup closed": ink at the left of the status line, none at its far right.
  ui::Rect status = bounds("Status");
  auto ink = [](Rgb p) { return testing::distance(p, kBackground) > 60; };
  ui::Rect left{status.x, status.y, status.w * 0.4f, status.h};
  ui::Rect right{status.x + status.w * 0.75f, status.y, status.w * 0.25f, status.h};
  EXPECT_GT(count(shot, left, ink), 150);
  EXPECT_EQ(count(shot, right, ink), 0);

  // "Hello!" in white on the red tile.
  auto white = [](Rgb p) { return p.r > 235 && p.g > 235 && p.b > 235; };
  EXPECT_GT(count(shot, bounds("Grid/Tile1/Sample"), white), 150);
}

TEST_F(GalleryScreenshot, TappingATileUpdatesTheStatusAndLogs) {
  input.tap(object("Popup/CloseBtn"));
  size_t mark = log::lineCount();
  EXPECT_TRUE(input.tap(object("Grid/Tile7")));
  EXPECT_EQ(object("Status").get<ui::Label>()->text(), "Tapped Tile 7");
  auto lines = log::linesSince(mark);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "[info] gallery: Tapped Tile 7");

  EXPECT_TRUE(input.tap(object("Grid/Tile7/Button")));
  EXPECT_EQ(object("Status").get<ui::Label>()->text(), "Played Tile 7");
}

TEST_F(GalleryScreenshot, AnUnchangedScreenIsNotRedrawn) {
  EXPECT_FALSE(input.tap(object("Header/ShineToggle")));  // the popup's backdrop is over it
  EXPECT_TRUE(input.tap(object("Popup/CloseBtn")));
  EXPECT_TRUE(input.tap(object("Header/ShineToggle")));  // stops the only endless animation
  for (int i = 0; i < 30; ++i) {  // the switch's knob slides over
    engine.frame(1.0 / 60);
    screen->draw(engine);
  }
  uint64_t drawn = screen->stats().drawn;
  for (int i = 0; i < 30; ++i) {
    engine.frame(1.0 / 60);
    EXPECT_FALSE(screen->draw(engine));
  }
  EXPECT_EQ(screen->stats().drawn, drawn);

  object("Status").get<ui::Label>()->setText("changed");
  EXPECT_TRUE(screen->draw(engine));
}

}  // namespace
}  // namespace mb::render
