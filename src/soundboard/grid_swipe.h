// GridSwipe: a sideways drag across the grid pages as the arrows do, to the left for the next page and
// to the right for the previous one. Drags that start on a tile reach it too (a tile's buttons take
// presses, not drags). Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/widget.h"

namespace mb {

class SwipeController;

class GridSwipe : public ui::Widget {
 public:
  static constexpr float kThreshold = 150;  // canvas units sideways, and more sideways than up or down

  engine::Ref<SwipeController> pager;

  GridSwipe() : Widget(ui::InputFilter::Pass) {}
  bool wantsDrag() const override { return true; }

 protected:
  void onEndDrag(const ui::PointerEvent& e) override;
};

}  // namespace mb
