/*
 * Drives a horizontal scroll view with simulated pointer input and a virtual clock, checking
 * inertia, the elastic and clamped edges, and normalized positions. The fixture's fling drags and
 * releases; the tests then run frames and read the content's position. A derived pager shows that
 * overriding the drag-end and after-update hooks is enough to replace free scrolling with page
 * snapping.
 */
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "platform/ui/input.h"
#include "ui_fixture.h"

namespace mb::ui {
namespace {

using UiTest = testing::UiFixture;

// A 1000-wide viewport over 4000-wide content; the content's left edge starts at the viewport's.
class ScrollInertia : public testing::UiFixture {
 protected:
  // With anchor and pivot both on the left edge, position.x is the offset of the content's left
  // edge from the viewport's. It runs from 0 down to 1000 - 4000 = -3000.
  ScrollInertia() {
    auto& view = place("Scroll", nullptr, {1000, 400});
    scroll = &view.add<ScrollView>();
    scroll->vertical = false;
    content = &place("Content", &view, {4000, 400});
    content->rect().anchorMin = content->rect().anchorMax = {0, 0.5f};
    content->rect().pivot = {0, 0.5f};
    scroll->setContent(content);
    center = *input.screenCenter(view);
  }
  // Drags by `perFrame` pixels each frame for `frames` frames, then lets go.
  void fling(float perFrame, int frames) {
    Vec2 p = center;
    input.pointerDown(p.x, p.y);
    for (int i = 0; i < frames; ++i) {
      p.x += perFrame;
      input.pointerMove(p.x, p.y);
      // A frame passes after each move so that the drag takes time: 20 px a frame at 60 fps is
      // 1200 px a second.
      run.frames(1);
    }
    input.pointerUp(p.x, p.y);
  }
  float x() const { return content->rect().position.x; }

  Input input{engine};
  engine::VirtualClockRunner run{engine};
  ScrollView* scroll = nullptr;
  engine::SceneObject* content = nullptr;
  Vec2 center;
};

TEST_F(ScrollInertia, KeepsGoingAfterReleaseThenSettles) {
  fling(-20, 10);
  float released = x();
  EXPECT_FLOAT_EQ(released, -200);
  EXPECT_LT(scroll->velocity().x, -600);  // about 20 px a frame at 60 fps

  run.frames(1);
  EXPECT_LT(x(), released);
  run.seconds(5);
  float settled = x();
  EXPECT_EQ(scroll->velocity().x, 0);
  run.seconds(1);
  EXPECT_EQ(x(), settled);
  // Inertia must carry the content at least 100 px beyond the release point, while staying inside
  // the range.
  EXPECT_LT(settled, released - 100);
  EXPECT_GE(settled, -3000);
}

TEST_F(ScrollInertia, ElasticEdgePullsBackExactly) {
  fling(+25, 8);  // past the left edge
  EXPECT_GT(x(), 0);
  EXPECT_LT(x(), 200);  // the edge gives less than the pointer moved
  run.seconds(3);
  EXPECT_EQ(x(), 0);
  EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(ScrollInertia, ClampedStopsAtTheEdge) {
  scroll->movement = ScrollView::Movement::Clamped;
  // The drag covers 1500 px; inertia has to bring the content the rest of the way to the end.
  fling(-150, 10);
  run.seconds(5);
  EXPECT_FLOAT_EQ(x(), -3000);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 1);
}

TEST_F(ScrollInertia, NormalizedPositionMovesTheContent) {
  scroll->setNormalizedPosition({0.5f, 0});
  EXPECT_FLOAT_EQ(x(), -1500);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 0.5f);
  scroll->setNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(x(), 0);
}

// A pager in the manner of a derived scroll view: it replaces drag end and the after-update step.
class Pager : public ScrollView {
 public:
  int page = 0;
  float target() const { return -1000.f * static_cast<float>(page); }

 protected:
  // The base class finishes the drag first, then the distance from the current page decides. At
  // page 0 a drag of -300 passes the 200 limit and turns to page 1; there a drag of 150 does not,
  // and the content goes back to -1000. Stopping the movement leaves the snap alone in charge of
  // the position.
  void onEndDrag(const PointerEvent& e) override {
    ScrollView::onEndDrag(e);
    float offset = contentPosition().x - target();
    if (std::abs(offset) > 200) page += offset < 0 ? 1 : -1;
    stopMovement();
    snapping_ = true;
  }
  void afterUpdate() override {
    ScrollView::afterUpdate();
    if (!snapping_) return;
    Vec2 p = contentPosition();
    // A frame at 60 fps covers a sixth of the remaining distance. The cap at 1 keeps a frame
    // longer than 0.1 s from overshooting the target.
    float t = std::min(1.f, engine().time().unscaledDeltaTime * 10.f);
    p.x += (target() - p.x) * t;
    // Closing in by fractions would leave a remainder, so within 0.1 the content is put exactly on
    // the target and the snap ends.
    if (std::abs(target() - p.x) < 0.1f) {
      p.x = target();
      snapping_ = false;
    }
    stopMovement();
    setContentPosition(p);
  }

 private:
  bool snapping_ = false;
};

TEST_F(UiTest, DerivedScrollViewReplacesItsHooks) {
  auto& view = place("Pages", nullptr, {1000, 400});
  auto& pager = view.add<Pager>();
  pager.vertical = false;
  auto& content = place("Content", &view, {3000, 400});
  content.rect().anchorMin = content.rect().anchorMax = {0, 0.5f};
  content.rect().pivot = {0, 0.5f};
  pager.setContent(&content);
  Input input(engine);
  engine::VirtualClockRunner run(engine);

  input.drag(view, -300, 0);
  run.seconds(2);
  EXPECT_EQ(pager.page, 1);
  EXPECT_FLOAT_EQ(content.rect().position.x, -1000);

  input.drag(view, 150, 0);
  run.seconds(2);
  EXPECT_EQ(pager.page, 1);
  EXPECT_FLOAT_EQ(content.rect().position.x, -1000);
}

}  // namespace
}  // namespace mb::ui
