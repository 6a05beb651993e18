// ScrollView: drags a content rectangle inside a viewport, horizontally and/or vertically, with
// inertia after release and an elastic (or clamped) edge. Main thread only.
//
// The content must be a direct child of the viewport (the scroll view's own object unless set); its
// RectTransform position is what moves, in the viewport's units. Velocity is in those units per
// second and runs on unscaled time, so the scroll view works while the game is paused.
//
// Derived components change the behaviour by overriding the steps and calling the base where they
// want its work done: onBeginDrag, onDrag, onEndDrag (the widget hooks) and afterUpdate (once per
// frame, in the late update). A pager that snaps to pages overrides onEndDrag and afterUpdate.
#pragma once

#include "platform/engine/event.h"
#include "platform/ui/widget.h"

namespace mb::ui {

class ScrollView : public Widget {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };

  bool horizontal = true;
  bool vertical = true;
  Movement movement = Movement::Elastic;
  float elasticity = 0.1f;         // seconds the elastic edge takes to pull back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float wheelStep = 120.f;          // units per wheel notch

  void setContent(engine::SceneObject* content);
  engine::SceneObject* content() const;
  void setViewport(engine::SceneObject* viewport);
  engine::SceneObject* viewport() const;  // own object unless set
  // Clip the content to the viewport (a RectMask on the viewport).
  void setClipping(bool on);

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  void stopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  // 0..1 on each axis: 0 shows the content's left (bottom) edge, 1 its right (top) edge.
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  Vec2 viewportSize() const;
  // The content's rectangle in viewport coordinates (y up), never smaller than the viewport.
  Rect contentBounds() const;

  Event<Vec2>::Id addValueChangedListener(std::function<void(Vec2)> l) { return changed_.subscribe(std::move(l)); }

  // A mouse wheel turn over the view: notches, y up.
  void scroll(Vec2 notches);
  bool wantsDrag() const override { return true; }

 protected:
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  // Inertia, the elastic pull-back and velocity tracking.
  virtual void afterUpdate();
  void lateUpdate() final;

  // How far the content must move back to be within bounds if it moved by `delta`.
  Vec2 boundsOffset(Vec2 delta) const;
  void setContentPosition(Vec2 p);
  Vec2 contentPosition() const;

 private:
  std::optional<Vec2> pointerInViewport(Vec2 screen) const;
  void notifyIfMoved();

  engine::ObjectHandle content_, viewport_;
  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_;
  Vec2 previousPosition_;
  Vec2 reportedPosition_;
  Event<Vec2> changed_;
};

}  // namespace mb::ui
