/*
 * Turns each drag into a page index and then eases the row towards that page, frame by frame.
 * Content x is 0 at page 0 and falls by pageWidth for each page further. SnapToPage sets the
 * target and raises isSnapping; afterUpdate moves the row while it is raised and clears it on
 * arrival.
 */
#include "soundboard/scroll_view_custom.h"

#include <algorithm>
#include <cmath>

#include "soundboard/popup_tutorial.h"

namespace mb {

namespace {
void showDot(int page) {
  if (PopupTutorial* tutorial = PopupTutorial::Instance()) tutorial->SetSwipe(page);
}
}  // namespace

void ScrollViewCustom::start() {
  viewportRect = viewport();
  pageCount = content() ? static_cast<int>(content()->children().size()) : 0;
  pageWidth = viewportSize().x;
  currentPage = 0;
  showDot(0);
}

void ScrollViewCustom::SnapToPage(int page) {
  currentPage = std::clamp(page, 0, std::max(pageCount - 1, 0));
  stopMovement();
  isSnapping = true;
}

Vec2 ScrollViewCustom::GetPagePosition(int page) const {
  return {-pageWidth * static_cast<float>(page), contentPosition().y};
}

void ScrollViewCustom::Refresh() {
  pageWidth = viewportSize().x;
  SnapToPage(currentPage);
}

void ScrollViewCustom::onBeginDrag(const ui::PointerEvent& e) {
  isDag = false;
  // Here isDag marks a blocked drag: the base view never sees its start, and onDrag then only
  // stops movement.
  if ((currentPage == 0 && e.delta.x > 0) || (currentPage == pageCount - 1 && e.delta.x < 0)) {
    isDag = true;
    return;
  }
  ScrollView::onBeginDrag(e);
}

void ScrollViewCustom::onDrag(const ui::PointerEvent& e) {
  if (!isDag && std::fabs(contentPosition().x) <= pageWidth * static_cast<float>(pageCount - 1)) {
    ScrollView::onDrag(e);
    return;
  }
  stopMovement();
}

void ScrollViewCustom::onEndDrag(const ui::PointerEvent& e) {
  ScrollView::onEndDrag(e);
  const float offset = contentPosition().x + pageWidth * static_cast<float>(currentPage);
  // At page 1 with width 1000 the row rests at -1000; let go at -1250, offset is -250, past the
  // 200 threshold, so page 2 follows. SnapToPage clamps the result before showDot reads it.
  if (std::fabs(offset) > pageWidth * swipeThreshold) currentPage += offset < 0 ? 1 : -1;
  SnapToPage(currentPage);
  showDot(currentPage);
}

void ScrollViewCustom::afterUpdate() {
  ScrollView::afterUpdate();
  if (!isSnapping) return;
  const Vec2 target = GetPagePosition(currentPage);
  const Vec2 current = contentPosition();
  // Capped at 1 so that a long frame lands on the target instead of overshooting it.
  const float t = std::clamp(engine().time().deltaTime * snapSpeed, 0.f, 1.f);
  const Vec2 next = current + (target - current) * t;
  const Vec2 left = target - next;
  // Each step covers only a share of the remaining distance, so the last 0.1 is closed by placing
  // the row exactly.
  if (std::sqrt(left.x * left.x + left.y * left.y) < 0.1f) {
    setContentPosition(target);
    isSnapping = false;
    stopMovement();
    return;
  }
  setContentPosition(next);
}

}  // namespace mb
