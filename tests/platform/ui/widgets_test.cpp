/*
 * Exercises the toggle, slider, image tweens, side menu and shine effect on a canvas. Pointer
 * input goes through Input, while time moves only when a test runs the virtual clock, so states
 * halfway through an animation can be checked. Listeners record their calls in vectors, which
 * shows both the order of changes and that no extra ones were sent.
 */
#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/shine.h"
#include "platform/ui/side_menu.h"
#include "ui_fixture.h"

namespace mb::ui {
namespace {

class Widgets : public testing::UiFixture {
 protected:
  // Tweens are installed on the engine before a test body starts any fade, fill or slide.
  Widgets() { tween::Tweens::install(engine); }
  Input input{engine};
  engine::VirtualClockRunner run{engine};
};

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsCheckmark) {
  auto& o = place("Toggle", nullptr, {120, 60});
  o.add<Image>();
  auto& toggle = o.add<Toggle>();
  auto& mark = place("Mark", &o, {40, 40});
  toggle.setCheckmark(&mark);
  std::vector<bool> changes;
  toggle.addValueChangedListener([&](bool on) { changes.push_back(on); });
  EXPECT_FALSE(mark.activeSelf());

  input.tap(o);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark.activeSelf());
  input.tap(o);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  // The false keeps listeners from being called; the checkmark must follow all the same.
  toggle.setIsOn(true, false);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_TRUE(mark.activeSelf());
}

TEST_F(Widgets, SliderFollowsPressAndDrag) {
  auto& o = place("Slider", nullptr, {1000, 40});  // x 40..1040 on screen
  o.add<Image>();
  auto& slider = o.add<Slider>();
  auto& fill = stretched("Fill", &o);
  slider.setFill(&fill);
  std::vector<float> values;
  slider.addValueChangedListener([&](float v) { values.push_back(v); });
  float y = 960;

  input.pointerDown(40 + 250, y);
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  input.pointerMove(40 + 700, y);
  EXPECT_FLOAT_EQ(slider.value(), 0.7f);
  // A pointer beyond the right end, x = 1040, holds the value at 1. The release there changes
  // nothing, so three values are recorded.
  input.pointerMove(2000, y);
  EXPECT_FLOAT_EQ(slider.value(), 1.f);
  input.pointerUp(2000, y);
  EXPECT_EQ(values, (std::vector<float>{0.25f, 0.7f, 1.f}));
  EXPECT_FLOAT_EQ(fill.rect().anchorMax.x, 1.f);
}

TEST_F(Widgets, FadeAndFillTweensMoveTheWidgetValues) {
  auto& o = place("Ring", nullptr, {100, 100});
  auto& image = o.add<Image>(Color{1, 1, 1, 1});
  image.setFill(FillSpec{FillMethod::Radial360, FillOrigin::Top, true, 0});
  fillTo(image, 1.f, 1.f);
  fadeTo(image, 0.f, 0.5f);
  // After 0.25 s the one-second fill is at 0.25 and the half-second fade is halfway, at 0.5. The
  // tolerances are a little over one frame's progress at 60 fps, 1/60 and 1/30.
  run.seconds(0.25);
  EXPECT_NEAR(image.fillAmount(), 0.25f, 0.02f);
  EXPECT_NEAR(image.alpha(), 0.5f, 0.04f);
  run.seconds(1);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.f);
  EXPECT_FLOAT_EQ(image.alpha(), 0.f);
}

TEST_F(Widgets, SideMenuSlidesInFromItsEdgeAndOutAgain) {
  auto& backdrop = stretched("Backdrop");
  backdrop.setActive(false);
  auto& panel = engine.create("Menu", &root);
  // The panel hangs on the left edge at full height, so with a width of 600 it is just out of view
  // at x = -600 and fully in at 0.
  panel.rect().anchorMin = {0, 0};
  panel.rect().anchorMax = {0, 1};
  panel.rect().pivot = {0, 0.5f};
  panel.rect().size = {600, 0};
  auto& menu = panel.add<SideMenu>();
  menu.setBackdrop(&backdrop);
  panel.setActive(false);
  std::vector<bool> changes;
  menu.addOpenChangedListener([&](bool open) { changes.push_back(open); });

  menu.open();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(backdrop.activeSelf());
  EXPECT_FLOAT_EQ(panel.rect().position.x, -600);
  run.seconds(menu.duration / 2);
  EXPECT_GT(panel.rect().position.x, -600);
  EXPECT_LT(panel.rect().position.x, 0);
  run.seconds(menu.duration);
  EXPECT_FLOAT_EQ(panel.rect().position.x, 0);

  menu.close();
  // The backdrop goes at once, but the panel must stay active until its slide out has ended.
  EXPECT_FALSE(backdrop.activeSelf());
  EXPECT_TRUE(panel.activeSelf());
  run.seconds(menu.duration + 0.05);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(Widgets, ShineSweepsInsideTheRoundedShapeAndSwitchesOff) {
  auto& o = place("Tile", nullptr, {400, 300});
  o.add<Image>().setCornerRadius(60);
  auto& shine = o.add<Shine>();
  // Counted before the clock runs, while no band is drawn. It later serves as the index of the
  // first band command, as the band is drawn after the image.
  size_t imageOnly = draw().commands.size();

  run.seconds(shine.sweepSeconds / 2);
  ASSERT_TRUE(shine.sweepProgress());
  DrawList during = draw();
  EXPECT_GT(during.commands.size(), imageOnly);
  // Every vertex of the band lies inside the tile's rounded outline (counter-clockwise, y up).
  std::vector<Vec2> outline = roundedOutline({340, 810, 400, 300}, 60);
  auto inside = [&](Vec2 p) {
    for (size_t i = 0; i < outline.size(); ++i) {
      Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
      // The outline is convex, so a point is inside if it lies left of each edge. The cross
      // product is distance times edge length, so the -0.5 slack absorbs rounding and is not half
      // a pixel.
      if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -0.5f) return false;
    }
    return true;
  };
  size_t bandVertices = 0;
  for (size_t c = imageOnly; c < during.commands.size(); ++c) {
    const auto& cmd = during.commands[c];
    for (uint32_t k = 0; k < cmd.vertexCount; ++k) {
      Vec2 p = during.vertices[cmd.firstVertex + k].position;
      EXPECT_TRUE(inside({p.x, 1920 - p.y})) << p.x << "," << p.y;
      ++bandVertices;
    }
  }
  // Without this the loop above would pass even if the band had no vertices.
  EXPECT_GT(bandVertices, 0u);

  run.seconds(shine.sweepSeconds);  // now pausing between sweeps
  EXPECT_FALSE(shine.sweepProgress());
  EXPECT_EQ(draw().commands.size(), imageOnly);

  shine.setEnabled(false);
  EXPECT_EQ(draw().commands.size(), imageOnly);
  shine.setEnabled(true);  // a fresh sweep starts
  run.frames(2);
  EXPECT_TRUE(shine.sweepProgress());
}

}  // namespace
}  // namespace mb::ui
