// ScrollViewCustom: a horizontal scroll view that snaps its row of pages to whole pages after a drag.
// A drag past the first or last page is blocked; a drag longer than swipeThreshold of a page width
// moves one page, never more; the snap eases towards the page at snapSpeed. Each settled page is
// reported to the tutorial popup's dots. Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/scroll_view.h"

namespace mb {

class ScrollViewCustom : public ui::ScrollView {
 public:
  float snapSpeed = 10;
  float swipeThreshold = 0.2f;
  bool isDag = false;
  engine::Ref<engine::SceneObject> viewportRect;
  int pageCount = 0;
  int currentPage = 0;
  float pageWidth = 0;
  bool isSnapping = false;

  void SnapToPage(int page);
  Vec2 GetPagePosition(int page) const;
  void Refresh();

 protected:
  void start() override;
  void onBeginDrag(const ui::PointerEvent& e) override;
  void onDrag(const ui::PointerEvent& e) override;
  void onEndDrag(const ui::PointerEvent& e) override;
  void afterUpdate() override;
};

}  // namespace mb
