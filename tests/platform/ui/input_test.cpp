#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/scroll_view.h"
#include "ui_fixture.h"

namespace mb::ui {
namespace {

// A button in the middle of a horizontal scroll view's content.
class DragOrClick : public testing::UiFixture {
 protected:
  DragOrClick() {
    auto& view = place("Scroll", nullptr, {800, 400});
    view.add<Image>(Color::rgb(0xeeeeee));
    scroll = &view.add<ScrollView>();
    scroll->vertical = false;
    content = &place("Content", &view, {2400, 400});
    content->rect().anchorMin = content->rect().anchorMax = {0, 0.5f};
    content->rect().pivot = {0, 0.5f};
    scroll->setContent(content);
    auto& b = place("Btn", content, {300, 300}, {-800, 0});
    b.rect().anchorMin = b.rect().anchorMax = {0.5f, 0.5f};
    b.add<Image>(Color::rgb(0x2962ff));
    button = &b.add<Button>();
    button->addClickListener([this] { ++clicks; });
    start = *input.screenCenter(b);
  }
  Input input{engine};
  ScrollView* scroll = nullptr;
  engine::SceneObject* content = nullptr;
  Button* button = nullptr;
  Vec2 start;
  int clicks = 0;
};

TEST_F(DragOrClick, TravelBelowTheThresholdStillClicks) {
  struct Case {
    float travel;
    bool clicks;
    bool scrolls;
  };
  const Case cases[] = {{0, true, false}, {6, true, false}, {9.9f, true, false}, {10, false, true}, {60, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.travel);
    clicks = 0;
    content->rect().position = {};
    input.pointerDown(start.x, start.y);
    EXPECT_TRUE(button->pressed());
    input.pointerMove(start.x - c.travel, start.y);
    EXPECT_EQ(button->pressed(), c.clicks);
    EXPECT_EQ(input.isDragging(), c.scrolls);
    input.pointerUp(start.x - c.travel, start.y);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    EXPECT_EQ(content->rect().position.x != 0, c.scrolls);
  }
}

TEST_F(DragOrClick, ContentFollowsThePointerFromThePress) {
  input.pointerDown(start.x, start.y);
  input.pointerMove(start.x - 30, start.y);
  input.pointerMove(start.x - 250, start.y + 40);
  EXPECT_FLOAT_EQ(content->rect().position.x, -250);
  EXPECT_FLOAT_EQ(content->rect().position.y, 0);  // horizontal only
  input.pointerUp(start.x - 250, start.y);
  EXPECT_EQ(clicks, 0);
}

TEST_F(DragOrClick, ReleasingOutsideThePressedButtonDoesNotClick) {
  scroll->setEnabled(false);  // no drag handler: the press just moves off the button
  input.dragThreshold = 1000;
  input.pointerDown(start.x, start.y);
  input.pointerUp(start.x + 400, start.y);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->pressed());
}

TEST_F(DragOrClick, AutomationDragUsesCanvasUnitsAndTheSamePath) {
  canvas.setScreenSize(540, 960);
  EXPECT_TRUE(input.drag(scroll->object(), -300, 0));
  EXPECT_FLOAT_EQ(content->rect().position.x, -300);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(input.tap(button->object()));
  EXPECT_EQ(clicks, 1);
}

TEST_F(DragOrClick, ButtonShrinksWhilePressedAndRecovers) {
  engine::VirtualClockRunner run(engine);
  input.pointerDown(start.x, start.y);
  run.frames(30);
  EXPECT_FLOAT_EQ(button->visualScale(), button->pressedScale);
  EXPECT_NE(button->object().get<Image>()->stateTint(), (Color{1, 1, 1, 1}));
  input.pointerUp(start.x, start.y);
  run.frames(30);
  EXPECT_FLOAT_EQ(button->visualScale(), 1);
  EXPECT_EQ(button->object().get<Image>()->stateTint(), (Color{1, 1, 1, 1}));
}

// A panel on a canvas above the button: while it lies over the button's centre, a press there would not
// reach the button; moved aside, it would. Asking presses nothing.
TEST_F(DragOrClick, UncoveredAsksWhatAPressWouldReachFirstAndPressesNothing) {
  auto& b = *engine.find("Canvas/Scroll/Content/Btn");
  EXPECT_TRUE(input.uncovered(b));

  auto& top = engine.create("Top");
  top.add<Canvas>().sortOrder = 10;
  auto& veil = engine.create("Veil", &top);
  veil.rect().size = {200, 200};
  veil.add<Image>(Color::rgb(0x000000));
  const Vec2 centre = *input.screenCenter(b);
  veil.rect().position = {centre.x - 540, 960 - centre.y};
  ASSERT_EQ(*input.screenCenter(veil), centre);
  EXPECT_FALSE(input.uncovered(b));

  veil.rect().position.x += 400;
  EXPECT_TRUE(input.uncovered(b));
  EXPECT_EQ(clicks, 0);
}

// A press, a held pointer or the hint key counts for the engine whose input saw it, and only while that
// input lives: a later engine reaching the same frame number is not being touched.
TEST(InteractionState, GoesWithTheInputThatRecordedIt) {
  uint64_t pressedFrame = 0;
  {
    engine::Engine first;
    Input input(first);
    input.setHintModifier(true);
    input.pointerDown(10, 10);
    pressedFrame = first.time().frameCount + 1;
    EXPECT_TRUE(userInteracting(pressedFrame + 5)) << "held";
    EXPECT_TRUE(keyHintsHeld());
    input.pointerUp(10, 10);
    input.key("Escape");
    EXPECT_TRUE(userInteracting(pressedFrame));
  }
  engine::Engine next;
  Input input(next);
  EXPECT_FALSE(userInteracting(pressedFrame));
  EXPECT_FALSE(keyHintsHeld());
}

}  // namespace
}  // namespace mb::ui
