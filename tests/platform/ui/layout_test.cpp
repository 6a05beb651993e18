/*
 * Checks where the grid, horizontal and vertical layouts put their children. The tests place
 * objects under a parent, set the layout's fields, call draw(), and only then read the rectangles
 * back through rectInParent. Those have y upwards from the parent's bottom, so a distance from the
 * top is the parent's height minus top(). The grid cases come from a table; the row and column
 * tests stand alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/layout.h"
#include "ui_fixture.h"

namespace mb::ui {
namespace {

using UiTest = testing::UiFixture;

struct Cell {
  float x, y;  // from the parent's top-left, right and down
};

struct GridCase {
  const char* name;
  int columns;
  Alignment alignment;
  int inactiveChild;  // -1: none
  std::vector<Cell> expected;
};

// UiFixture already derives from ::testing::Test, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base. The leading :: matters, as plain testing here
// means mb::ui::testing.
class GridLayoutPositions : public testing::UiFixture, public ::testing::WithParamInterface<GridCase> {};

// A 1000 x 800 panel, cells 200 x 150, spacing 20 x 10, padding left 30 and top 40, six children.
TEST_P(GridLayoutPositions, PlacesChildrenInSiblingOrder) {
  const GridCase& c = GetParam();
  auto& panel = place("Panel", nullptr, {1000, 800});
  auto& grid = panel.add<GridLayout>();
  grid.cellSize = {200, 150};
  grid.spacing = {20, 10};
  grid.padding = {30, 0, 40, 0};
  grid.columns = c.columns;
  grid.childAlignment = c.alignment;
  std::vector<engine::SceneObject*> children;
  for (int i = 0; i < 6; ++i) children.push_back(&place("C" + std::to_string(i), &panel, {10, 10}));
  if (c.inactiveChild >= 0) children[c.inactiveChild]->setActive(false);

  draw();

  // k counts active children and i counts siblings, so after an inactive child the next one is
  // held to the cell it would have filled.
  size_t k = 0;
  for (int i = 0; i < 6; ++i) {
    if (i == c.inactiveChild) continue;
    ASSERT_LT(k, c.expected.size());
    Rect r = rectInParent(children[i]->rect(), {1000, 800});
    SCOPED_TRACE("child " + std::to_string(i));
    EXPECT_FLOAT_EQ(r.x, c.expected[k].x);
    EXPECT_FLOAT_EQ(800 - r.top(), c.expected[k].y);
    EXPECT_FLOAT_EQ(r.w, 200);
    EXPECT_FLOAT_EQ(r.h, 150);
    ++k;
  }
  EXPECT_EQ(k, c.expected.size());
}

// With padding 30, 970 units of width remain: four columns take 4 * 200 + 3 * 20 = 860, a fifth
// would need 1080. The short second row starts at the block's left edge, even when centred. Names
// become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, GridLayoutPositions,
    ::testing::Values(
        GridCase{"FourFitTheWidth", 0, Alignment::TopLeft, -1,
                 {{30, 40}, {250, 40}, {470, 40}, {690, 40}, {30, 200}, {250, 200}}},
        GridCase{"ThreeColumns", 3, Alignment::TopLeft, -1,
                 {{30, 40}, {250, 40}, {470, 40}, {30, 200}, {250, 200}, {470, 200}}},
        GridCase{"InactiveChildLeavesNoGap", 0, Alignment::TopLeft, 2,
                 {{30, 40}, {250, 40}, {470, 40}, {690, 40}, {30, 200}}},
        // Block of 4 columns is 860 wide in 970 of room: 55 either side. Two rows are 310 high in
        // 760 of room: 225 above and below.
        GridCase{"Centred", 0, Alignment::Center, -1,
                 {{85, 265}, {305, 265}, {525, 265}, {745, 265}, {85, 425}, {305, 425}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, HorizontalLayoutUsesPreferredWidthsAndFitsItsContent) {
  auto& row = place("Row", nullptr, {100, 300});
  auto& layout = row.add<HorizontalLayout>();
  layout.spacing = 10;
  layout.padding = {5, 5, 0, 0};
  layout.controlCrossSize = true;
  layout.fitContent = true;
  auto& a = place("A", &row, {100, 50});
  auto& b = place("B", &row, {100, 50});
  b.add<LayoutElement>().preferredWidth = 250;
  auto& hidden = place("Hidden", &row, {999, 50});
  hidden.setActive(false);

  draw();

  // The row grows from 100 to 370; the hidden child adds neither its 999 nor a gap.
  EXPECT_FLOAT_EQ(row.rect().size.x, 5 + 100 + 10 + 250 + 5);
  Rect ra = rectInParent(a.rect(), row.rect().size), rb = rectInParent(b.rect(), row.rect().size);
  EXPECT_FLOAT_EQ(ra.x, 5);
  EXPECT_FLOAT_EQ(rb.x, 115);
  EXPECT_FLOAT_EQ(rb.w, 250);
  EXPECT_FLOAT_EQ(rb.h, 300);
}

TEST_F(UiTest, VerticalLayoutStacksDownwards) {
  auto& column = place("Column", nullptr, {400, 1000});
  auto& layout = column.add<VerticalLayout>();
  layout.spacing = 20;
  layout.childAlignment = Alignment::Top;
  auto& a = place("A", &column, {200, 100});
  auto& b = place("B", &column, {300, 100});

  draw();

  // Widths stay as placed, so each child is centred by itself: (400 - 200) / 2 = 100 and (400 -
  // 300) / 2 = 50.
  Rect ra = rectInParent(a.rect(), {400, 1000}), rb = rectInParent(b.rect(), {400, 1000});
  EXPECT_FLOAT_EQ(ra.top(), 1000);
  EXPECT_FLOAT_EQ(ra.x, 100);
  EXPECT_FLOAT_EQ(rb.top(), 1000 - 100 - 20);
  EXPECT_FLOAT_EQ(rb.x, 50);
}

}  // namespace
}  // namespace mb::ui
