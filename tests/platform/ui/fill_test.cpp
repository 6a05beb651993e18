/*
 * Checks which part of an image is drawn under partial fills, and which masks rings and rounded
 * corners use. Tests configure an image, build a draw list, then probe it at screen points or
 * inspect its commands and vertices. Probe points are given in the image's unit square and
 * converted to pixels first, with y flipped because screen y runs down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/image.h"
#include "ui_fixture.h"

namespace mb::ui {
namespace {

using UiTest = testing::UiFixture;

// Points of the image's unit square (y up), named by where they sit around the centre.
struct Probe {
  const char* name;
  Vec2 at;
};
// All six points lie inside the inscribed ellipse as well, so one table of results serves both
// shapes. The two beside twelve o'clock tell the sweep's starting edge from its finishing edge.
const Probe kProbes[] = {
    {"right of twelve", {0.55f, 0.95f}}, {"top right", {0.8f, 0.8f}},    {"bottom right", {0.8f, 0.2f}},
    {"bottom left", {0.2f, 0.2f}},       {"top left", {0.2f, 0.8f}},     {"left of twelve", {0.45f, 0.95f}},
};

struct FillCase {
  float amount;
  bool clockwise;
  std::vector<bool> inside;  // per probe, in kProbes order
};

// The image's lower-left corner is at 540 - 200 = 340 and 960 - 200 = 760 in canvas units. The
// unit point (0.8, 0.8) therefore becomes x = 660 and y = 1920 - 1080 = 840 on screen.
class RadialFill : public testing::UiFixture, public ::testing::WithParamInterface<FillCase> {
 protected:
  // A 400 x 400 image at the canvas centre; the screen is 1:1 with canvas units.
  Vec2 screenPoint(Vec2 unit) const { return {340 + unit.x * 400, 1920 - (760 + unit.y * 400)}; }
};

TEST_P(RadialFill, CoversTheSweptPartFromTheTop) {
  const auto& c = GetParam();
  for (ShapeKind kind : {ShapeKind::Rectangle, ShapeKind::Ellipse}) {
    auto& o = place("Ring", nullptr, {400, 400});
    auto& image = o.add<Image>(Color::rgb(0xff8800));
    image.setShape(kind);
    image.setFill(FillSpec{FillMethod::Radial360, FillOrigin::Top, c.clockwise, c.amount});
    DrawList list = draw();
    for (size_t i = 0; i < std::size(kProbes); ++i) {
      SCOPED_TRACE(std::string(kProbes[i].name) + " at amount " + std::to_string(c.amount));
      EXPECT_EQ(testing::covered(list, screenPoint(kProbes[i].at)), c.inside[i]);
    }
    // Hides this shape before the next pass, or it would still cover the probes of the following
    // one.
    o.setActive(false);
  }
}

// A clockwise quarter covers the top right, a half covers the whole right side, and a
// counter-clockwise quarter covers the top left. Amounts 0 and 1 must give nothing and everything,
// although both put the two edges of the sweep in the same place.
INSTANTIATE_TEST_SUITE_P(Amounts, RadialFill,
                         ::testing::Values(FillCase{0, true, {false, false, false, false, false, false}},
                                           FillCase{0.25f, true, {true, true, false, false, false, false}},
                                           FillCase{0.5f, true, {true, true, true, false, false, false}},
                                           FillCase{1, true, {true, true, true, true, true, true}},
                                           FillCase{0.25f, false, {false, false, false, false, true, true}}));

TEST_F(UiTest, RingFillSamplesARingMaskOverTheFilledPart) {
  auto& o = place("Ring", nullptr, {200, 200});
  auto& image = o.add<Image>(Color::rgb(0x00c853));
  image.setShape(ShapeKind::Ring);
  image.setRingThickness(20);
  image.setFill(FillSpec{FillMethod::Radial360, FillOrigin::Top, true, 0.5f});
  DrawList list = draw();
  ASSERT_EQ(list.commands.size(), 1u);
  const auto& c = list.commands[0];
  // The mask describes the full ring at its pixel size; the fill amount shows up in the geometry
  // alone.
  EXPECT_EQ(c.mask, (Mask{MaskShape::Ring, 200, 200, 20}));
  // The uv of every vertex is its place in the image: left half untouched.
  for (uint32_t v = 0; v < c.vertexCount; ++v) EXPECT_GE(list.vertices[c.firstVertex + v].uv.x, 0.5f - 1e-5f);
}

TEST_F(UiTest, HorizontalAndVerticalFillsCutFromTheirOrigin) {
  auto& o = place("Bar", nullptr, {400, 400});
  auto& image = o.add<Image>();
  auto at = [](float ux, float uy) { return Vec2{340 + ux * 400, 1920 - (760 + uy * 400)}; };

  // The cut lies at 0.3 from the left, between the two probes at 0.2 and 0.4.
  image.setFill(FillSpec{FillMethod::Horizontal, FillOrigin::Left, true, 0.3f});
  DrawList h = draw();
  EXPECT_TRUE(testing::covered(h, at(0.2f, 0.5f)));
  EXPECT_FALSE(testing::covered(h, at(0.4f, 0.5f)));

  // Filling from the top with y up keeps what is above 0.7, so 0.8 is covered and 0.6 is not.
  image.setFill(FillSpec{FillMethod::Vertical, FillOrigin::Top, true, 0.3f});
  DrawList v = draw();
  EXPECT_TRUE(testing::covered(v, at(0.5f, 0.8f)));
  EXPECT_FALSE(testing::covered(v, at(0.5f, 0.6f)));
}

TEST_F(UiTest, RoundedRectangleUsesDiscCornersAtPixelSize) {
  canvas.setScreenSize(540, 960);
  auto& o = place("Tile", nullptr, {300, 200});
  o.add<Image>().setCornerRadius(40);
  DrawList list = draw();
  bool disc = false;
  // At scale 0.5 the radius of 40 units is 20 pixels, so the corner disc is 40 pixels across.
  for (const auto& c : list.commands) disc |= c.mask == Mask{MaskShape::Disc, 40, 40, 0};
  EXPECT_TRUE(disc);
  // 150 x 100 pixels round the screen centre, edges included.
  EXPECT_TRUE(testing::covered(list, {270, 431}));
  // The tile spans x from 195 to 345 and y from 430 to 530, so the probes sit one pixel from its
  // edges.
  EXPECT_TRUE(testing::covered(list, {196, 480}));
  EXPECT_FALSE(testing::covered(list, {270, 429}));
}

}  // namespace
}  // namespace mb::ui
