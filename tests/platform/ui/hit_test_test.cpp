/*
 * Checks which widgets receive a press when several overlap, and how buttons turn presses and keys
 * into clicks. The canvas search goes from the topmost widget down and ends at the first one that
 * stops input; the input object sends clicks to the targets found. Tests stack buttons and images,
 * then press by object, by screen point or by key and compare click counts. Sibling order,
 * activity, filters and transforms decide the outcome.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "ui_fixture.h"

namespace mb::ui {
namespace {

// The counters are members because the click listeners keep references to them; a listener must
// not outlive the counter it was given.
class HitTest : public testing::UiFixture {
 protected:
  // A clickable square that counts its clicks.
  Button& button(const std::string& name, Vec2 position, int& clicks, engine::SceneObject* parent = nullptr) {
    auto& o = place(name, parent, {300, 300}, position);
    o.add<Image>(Color::rgb(0x3366ff));
    auto& b = o.add<Button>();
    b.addClickListener([&clicks] { ++clicks; });
    return b;
  }
  // The screen point of a canvas point (scale 1: y flips).
  static Vec2 screen(Vec2 canvasPoint) { return {canvasPoint.x, 1920 - canvasPoint.y}; }
  Vec2 center() const { return screen({540, 960}); }

  Input input{engine};
  int clicksA = 0, clicksB = 0;
};

TEST_F(HitTest, OpenPopupBackdropBlocksWhatLiesBeneath) {
  // The object is kept rather than the button, since taps are addressed to scene objects.
  auto& tile = button("Tile", {}, clicksA).object();
  auto& popup = stretched("Popup");
  popup.add<Image>(Color{0, 0, 0, 0.5f});
  int closes = 0;
  button("CloseBtn", {0, 400}, closes, &popup);

  // The backdrop is a plain image with no button, yet it swallows the press, so the tap reports
  // failure and nothing is clicked.
  EXPECT_FALSE(input.tap(tile));
  EXPECT_EQ(clicksA, 0);
  EXPECT_TRUE(input.tap(*popup.child("CloseBtn")));
  EXPECT_EQ(closes, 1);

  popup.setActive(false);
  EXPECT_TRUE(input.tap(tile));
  EXPECT_EQ(clicksA, 1);
}

TEST_F(HitTest, LaterSiblingIsOnTop) {
  button("A", {}, clicksA);
  button("B", {100, 0}, clicksB);
  // A spans x 390 to 690 and B spans 490 to 790, so 590 lies inside both.
  Vec2 overlap = screen({540 + 50, 960});
  input.pointerDown(overlap.x, overlap.y);
  input.pointerUp(overlap.x, overlap.y);
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 1);

  auto hits = canvas.hitTest(overlap);
  // B's button stops the search, so neither B's own image nor anything of A is listed.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->object().name(), "B");
}

TEST_F(HitTest, ChildrenDrawOverTheirParentAndLabelsLetPressesThrough) {
  auto& a = button("A", {}, clicksA).object();
  button("Inner", {0, 0}, clicksB, &a).object().rect().size = {100, 100};
  auto& caption = place("Caption", &a, {300, 60}, {0, -100});
  caption.add<Label>("Tap me");

  input.tap(*a.child("Inner"));
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(clicksA, 0);
  // The label takes no input, and the caption's centre is 100 units below A's centre, outside the
  // inner button's reach of 50. The press falls through to A and still counts as a successful tap
  // on the caption.
  EXPECT_TRUE(input.tap(caption));
  EXPECT_EQ(clicksA, 1);
}

TEST_F(HitTest, InactiveObjectsAndDisabledWidgetsAreIgnored) {
  button("A", {}, clicksA);
  auto& b = button("B", {}, clicksB);

  b.object().setActive(false);
  input.pointerDown(center().x, center().y);
  input.pointerUp(center().x, center().y);
  EXPECT_EQ(clicksA, 1);

  b.object().setActive(true);
  b.setEnabled(false);
  // The image takes presses on its own, so disabling just the button would leave A blocked.
  b.object().get<Image>()->setEnabled(false);
  input.pointerDown(center().x, center().y);
  input.pointerUp(center().x, center().y);
  EXPECT_EQ(clicksA, 2);
  EXPECT_EQ(clicksB, 0);
}

TEST_F(HitTest, FiltersIgnoreAndPass) {
  button("A", {}, clicksA);
  auto& overlay = place("Overlay", nullptr, {600, 600});
  auto& image = overlay.add<Image>(Color{1, 1, 1, 0.2f});

  struct Case {
    InputFilter filter;
    size_t targets;
    int clicksOnA;
  };
  // Stop lists the overlay alone, Ignore lists A's button alone, and Pass lists the overlay
  // followed by A's button.
  const Case cases[] = {
      {InputFilter::Stop, 1, 0},
      {InputFilter::Ignore, 1, 1},
      {InputFilter::Pass, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.filter));
    clicksA = 0;
    image.setInputFilter(c.filter);
    input.pointerDown(center().x, center().y);
    input.pointerUp(center().x, center().y);
    EXPECT_EQ(clicksA, c.clicksOnA);
    // A's button is hit before A's image and stops the search.
    EXPECT_EQ(canvas.hitTest(center()).size(), c.targets);
  }
}

TEST_F(HitTest, PassTargetsShareTheClickWithWhatIsBelow) {
  button("A", {}, clicksA);
  auto& b = button("B", {}, clicksB);
  b.setInputFilter(InputFilter::Pass);
  // Both widgets on B have to pass; an image left stopping would end the search before it reached
  // A.
  b.object().get<Image>()->setInputFilter(InputFilter::Pass);
  input.pointerDown(center().x, center().y);
  input.pointerUp(center().x, center().y);
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
}

TEST_F(HitTest, NotInteractableBlocksButDoesNotClick) {
  button("A", {}, clicksA);
  auto& b = button("B", {}, clicksB);
  b.setInteractable(false);
  // The button still catches the press, so the tap fails without leaking through to A underneath.
  EXPECT_FALSE(input.tap(b.object()));
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 0);
  b.setInteractable(true);
  EXPECT_TRUE(input.tap(b.object()));
  EXPECT_EQ(clicksB, 1);
}

TEST_F(HitTest, LocalCoordinatesFollowRotationAndScale) {
  auto& o = button("Turned", {}, clicksA).object();
  o.rect().size = {400, 100};
  o.rect().angles.z = 90;  // now 100 wide, 400 tall
  // After the quarter turn the button reaches 200 units up and 50 sideways, so 150 is a hit above
  // and a miss beside. Ignoring the rotation would reverse both results.
  Vec2 above = screen({540, 960 + 150});
  Vec2 beside = screen({540 + 150, 960});
  EXPECT_EQ(canvas.hitTest(above).size(), 1u);
  EXPECT_TRUE(canvas.hitTest(beside).empty());

  o.rect().angles.z = 0;
  // A zero scale has no inverse to carry a screen point back into local coordinates, so the search
  // has to treat this case as a miss.
  o.rect().scale = {0, 0, 1};  // scaled to nothing: not hit, not drawn
  EXPECT_TRUE(canvas.hitTest(center()).empty());
  EXPECT_FALSE(testing::covered(draw(), center()));
}

TEST_F(HitTest, KeysReachTheTopmostButtonWithThatShortcut) {
  auto& a = button("A", {}, clicksA);
  auto& b = button("B", {}, clicksB);
  // Both buttons claim the same key, and B, the later sibling, must be the one to get it.
  a.shortcutKey = b.shortcutKey = "Escape";
  std::string unhandled;
  input.addUnhandledKeyListener([&](std::string k) { unhandled = k; });
  EXPECT_TRUE(input.key("Escape"));
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(clicksA, 0);
  // No button has this key, so the call returns false and the key goes to the unhandled-key
  // listener instead.
  EXPECT_FALSE(input.key("Return"));
  EXPECT_EQ(unhandled, "Return");
}

}  // namespace
}  // namespace mb::ui
