// PopupTutorial: the tutorial pager of the first start, a row of pages over a snapping scroll view, a
// row of dots and a button on each page. A page's button moves the row to the next page; the last
// page's button lets the main scene become active and closes the popup, which is what the start-up
// flow waits for. It shows the small native overlay ad while it is open. Main thread only.
#pragma once

#include "core/unique_component.h"
#include "platform/engine/engine.h"
#include "soundboard/scroll_view_custom.h"

namespace mb {

class PopupTutorial : public UniqueComponent<PopupTutorial, OnDuplicate::DestroyComponent> {
 public:

  engine::Ref<engine::SceneObject> ContentPopup;       // the page area; its size becomes each page's size
  engine::Ref<engine::SceneObject> ContentScrollView;  // the row of pages, one child each
  engine::Ref<mb::ScrollViewCustom> ScrollViewCustom;   // the snapping view over that row
  engine::Ref<engine::SceneObject> SwipeRect;          // the dots, one child per page
  Color DotActive;                                   // dots are tinted shapes, no artwork needed
  Color DotDeactive;
  float _widthContentPopup = 0;
  float _heightContentPopup = 0;

  // Highlights dot `page` (0-based).
  void SetSwipe(int page);

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;

 private:
  void OnPageButton(int page);
};

}  // namespace mb
