/*
 * Scrolls by writing the content's RectTransform position. Drags, wheel turns and
 * setNormalizedPosition move it at once, while afterUpdate adds inertia and edge pull-back in the
 * late update and measures drag speed. They rely on boundsOffset for the correction a proposed
 * move needs, and on setContentPosition, which writes just the enabled axes. These paths finish in
 * notifyIfMoved, which stays silent unless the position differs from the last one reported.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"

namespace mb::ui {

namespace {

// Below this speed (units per second) motion stops; below this distance the edge snaps home.
constexpr float kStopSpeed = 1.f;
constexpr float kSnapDistance = 0.05f;

// A critically damped spring towards `target` (the usual "smooth damp").
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps the division below finite when the elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x): at x = 1 it is 1 / 2.715, about 0.368. It stays between 0 and 1 for
  // positive dt, so a long frame does not make the spring diverge.
  float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // The step reached or passed the target, so it ends there at rest instead of swinging back.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

// How far an elastic edge gives when the content is pulled `overStretch` past it.
float rubber(float overStretch, float viewSize) {
  // The give grows ever more slowly and stays below viewSize: a pull of 100 in a view of 100
  // yields about 35.5. An empty view would divide by zero.
  if (viewSize <= 0) return 0;
  return (1.f - 1.f / (std::fabs(overStretch) * 0.55f / viewSize + 1.f)) * viewSize * (overStretch < 0 ? -1.f : 1.f);
}

}  // namespace

void ScrollView::setContent(engine::SceneObject* content) {
  content_ = content ? content->handle() : engine::ObjectHandle{};
  velocity_ = {};
  // Starting both records at the new content's position keeps the switch itself from being
  // reported as a move or measured as drag speed.
  if (content) previousPosition_ = reportedPosition_ = content->rect().position;
}

engine::SceneObject* ScrollView::content() const { return content_ ? engine().resolve(content_) : nullptr; }

void ScrollView::setViewport(engine::SceneObject* viewport) {
  viewport_ = viewport ? viewport->handle() : engine::ObjectHandle{};
}

engine::SceneObject* ScrollView::viewport() const {
  auto* v = viewport_ ? engine().resolve(viewport_) : nullptr;
  // The own object also stands in when the stored handle no longer resolves.
  return v ? v : &object();
}

void ScrollView::setClipping(bool on) {
  auto* view = viewport();
  auto* mask = view->get<RectMask>();
  if (!mask && on) mask = &view->add<RectMask>();
  if (mask) mask->setEnabled(on);
}

Vec2 ScrollView::viewportSize() const {
  auto* view = viewport();
  auto* canvas = Canvas::of(*view);
  auto g = canvas ? canvas->geometryOf(*view) : std::nullopt;
  // Prefers the size the canvas worked out; without canvas geometry the RectTransform's own size
  // has to do.
  return g ? g->size : view->rect().size;
}

Rect ScrollView::contentBounds() const {
  auto* c = content();
  Vec2 view = viewportSize();
  if (!c) return {0, 0, view.x, view.y};
  Rect b = rectInParent(c->rect(), view);
  Vec2 pivot = c->rect().pivot;
  // Content smaller than the view is widened to fill it, with the slack split by the pivot.
  // Content 60 wide in a view of 100 with pivot 0.5 gets x lowered by 20 and w = 100, so its
  // resting place is centred; pivot 0 rests it at the left.
  if (b.w < view.x) {
    b.x -= (view.x - b.w) * pivot.x;
    b.w = view.x;
  }
  if (b.h < view.y) {
    b.y -= (view.y - b.h) * pivot.y;
    b.h = view.y;
  }
  return b;
}

Vec2 ScrollView::boundsOffset(Vec2 delta) const {
  Vec2 view = viewportSize();
  Rect b = contentBounds();
  Vec2 offset;
  if (movement == Movement::Unrestricted) return offset;
  float minX = b.x + delta.x, maxX = b.right() + delta.x;
  float minY = b.y + delta.y, maxY = b.top() + delta.y;
  // The bounds are at least as large as the view, so a gap can open on one side at a time. With a
  // view of 100, bounds from -190 to 110 and delta -20, the right edge lands at 90 and the offset
  // is +10.
  if (horizontal) {
    if (minX > 0)
      offset.x = -minX;
    else if (maxX < view.x)
      offset.x = view.x - maxX;
  }
  if (vertical) {
    if (minY > 0)
      offset.y = -minY;
    else if (maxY < view.y)
      offset.y = view.y - maxY;
  }
  return offset;
}

Vec2 ScrollView::contentPosition() const {
  auto* c = content();
  return c ? c->rect().position : Vec2{};
}

void ScrollView::setContentPosition(Vec2 p) {
  auto* c = content();
  if (!c) return;
  Vec2& pos = c->rect().position;
  if (horizontal) pos.x = p.x;
  if (vertical) pos.y = p.y;
}

Vec2 ScrollView::normalizedPosition() const {
  Vec2 view = viewportSize();
  Rect b = contentBounds();
  auto axis = [](float contentMin, float contentSize, float viewSize) {
    float hidden = contentSize - viewSize;
    // Nothing is hidden, so there is no range to divide by and the answer is one end or the other.
    if (hidden <= 0) return contentMin < 0 ? 1.f : 0.f;
    // Content 300 wide in a view of 100 hides 200; with its left edge at -50 the result is 0.25.
    return std::clamp(-contentMin / hidden, 0.f, 1.f);
  };
  return {axis(b.x, b.w, view.x), axis(b.y, b.h, view.y)};
}

void ScrollView::setNormalizedPosition(Vec2 p) {
  Vec2 view = viewportSize();
  Rect b = contentBounds();
  Vec2 pos = contentPosition();
  // The wanted left edge is -p.x times the hidden width, and subtracting the current b.x turns it
  // into a shift. With 200 hidden, p.x = 0.25 and b.x = -10, the position changes by -40.
  if (horizontal) pos.x += -p.x * std::max(0.f, b.w - view.x) - b.x;
  if (vertical) pos.y += -p.y * std::max(0.f, b.h - view.y) - b.y;
  setContentPosition(pos);
  velocity_ = {};
  notifyIfMoved();
}

std::optional<Vec2> ScrollView::pointerInViewport(Vec2 screen) const {
  auto* view = viewport();
  auto* canvas = Canvas::of(*view);
  auto g = canvas ? canvas->geometryOf(*view) : std::nullopt;
  if (!g) return std::nullopt;
  return screenToLocal(*g, screen);
}

void ScrollView::onBeginDrag(const PointerEvent& e) {
  // Measures from the press, not from where the drag was recognised, so the closing onDrag call
  // catches up on the distance already travelled.
  auto start = pointerInViewport(e.pressPosition);
  if (!start || !content()) return;
  dragging_ = true;
  velocity_ = {};
  pointerStart_ = *start;
  contentStart_ = contentPosition();
  onDrag(e);
}

void ScrollView::onDrag(const PointerEvent& e) {
  if (!dragging_) return;
  auto now = pointerInViewport(e.position);
  if (!now) return;
  // Computed from the drag's start each time, so neither rounding nor the rubber effect builds up
  // over events.
  Vec2 target = contentStart_ + (*now - pointerStart_);
  Vec2 offset = boundsOffset(target - contentPosition());
  // First goes all the way back to the edge, then the elastic case returns part of the pull.
  // Dragged 100 past the left edge of a 100-wide view, the content ends up about 35.5 past it.
  target = target + offset;
  if (movement == Movement::Elastic) {
    Vec2 view = viewportSize();
    if (offset.x != 0) target.x -= rubber(offset.x, view.x);
    if (offset.y != 0) target.y -= rubber(offset.y, view.y);
  }
  setContentPosition(target);
  notifyIfMoved();
}

void ScrollView::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollView::scroll(Vec2 notches) {
  if (!content()) return;
  Vec2 delta = notches * wheelStep;
  // Lets an ordinary vertical wheel drive a view that scrolls sideways only.
  if (!vertical && horizontal && delta.x == 0) delta.x = delta.y;
  Vec2 pos = contentPosition();
  Vec2 next = {pos.x - delta.x, pos.y - delta.y};
  if (movement != Movement::Unrestricted) next = next + boundsOffset(next - pos);
  setContentPosition(next);
  velocity_ = {};
  notifyIfMoved();
}

void ScrollView::lateUpdate() { afterUpdate(); }

void ScrollView::afterUpdate() {
  if (!content()) return;
  float dt = engine().time().unscaledDeltaTime;
  // Drag speed below is divided by dt, so a frame without time is skipped.
  if (dt <= 0) return;
  Vec2 offset = boundsOffset({});
  Vec2 pos = contentPosition();
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    float* p[2] = {&pos.x, &pos.y};
    float* v[2] = {&velocity_.x, &velocity_.y};
    const float off[2] = {offset.x, offset.y};
    const bool axisOn[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
      if (!axisOn[axis]) {
        *v[axis] = 0;
        continue;
      }
      // An axis out of bounds is pulled back instead of coasting. Otherwise the speed is scaled by
      // decelerationRate to the power dt, so the loss per second does not depend on the frame
      // rate.
      if (movement == Movement::Elastic && off[axis] != 0) {
        if (std::fabs(off[axis]) < kSnapDistance) {
          *p[axis] += off[axis];
          *v[axis] = 0;
        } else {
          *p[axis] = smoothDamp(*p[axis], *p[axis] + off[axis], *v[axis], elasticity, dt);
          if (std::fabs(*v[axis]) < kStopSpeed) *v[axis] = 0;
        }
      } else if (inertia) {
        *v[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(*v[axis]) < kStopSpeed) *v[axis] = 0;
        *p[axis] += *v[axis] * dt;
      } else {
        *v[axis] = 0;
      }
    }
    // boundsOffset expects a move relative to the current position, so this must run before pos is
    // written. An axis that hit its edge loses its speed.
    if (movement == Movement::Clamped) {
      Vec2 back = boundsOffset(pos - contentPosition());
      if (back.x != 0) velocity_.x = 0;
      if (back.y != 0) velocity_.y = 0;
      pos = pos + back;
    }
    setContentPosition(pos);
  }
  if (dragging_ && inertia) {
    Vec2 moved = (contentPosition() - previousPosition_) * (1.f / dt);
    // Blends the measured speed in gradually to even out jerky input: a 0.02 s frame takes 20
    // percent of it, and 0.1 s or more takes it whole.
    float t = std::min(1.f, dt * 10.f);
    velocity_ = velocity_ + (moved - velocity_) * t;
  }
  // Has to follow the speed measurement, which needs last frame's position.
  previousPosition_ = contentPosition();
  notifyIfMoved();
}

void ScrollView::notifyIfMoved() {
  Vec2 pos = contentPosition();
  if (pos == reportedPosition_) return;
  // Recorded before the listeners run, so one that moves the content again is compared with this
  // position.
  reportedPosition_ = pos;
  changed_(normalizedPosition());
}

}  // namespace mb::ui
