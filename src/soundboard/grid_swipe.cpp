/*
 * Turns a finished sideways drag into one page step, however long the drag was.
 */
#include "soundboard/grid_swipe.h"

#include <cmath>

#include "platform/ui/canvas.h"
#include "soundboard/swipe_controller.h"

namespace mb {

void GridSwipe::onEndDrag(const ui::PointerEvent& e) {
  auto* canvas = ui::Canvas::of(object());
  if (!pager || !canvas || !(canvas->scale() > 0)) return;
  const Vec2 moved = e.position - e.pressPosition;
  // The distance is compared in canvas units: at scale 2 a drag needs 300 pixels.
  if (std::fabs(moved.x) <= std::fabs(moved.y) || std::fabs(moved.x) / canvas->scale() < kThreshold) return;
  if (moved.x < 0)
    pager->NextPage();
  else
    pager->PrevPage();
}

}  // namespace mb
