// PopupNotification: the modal notice with a title and a message. Opened by PopupScreen and closed by
// its own button, which restores the mediation banner. A notice may offer a text to copy (a path or an
// address the desktop could not open): its copy button puts it on the clipboard. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "localization/localization_text.h"
#include "platform/engine/ref.h"
#include "platform/ui/label.h"

namespace mb {

class PopupNotification : public engine::Component {
 public:
  engine::Ref<ui::Label> TitleTxt;
  engine::Ref<ui::Label> MessageTxt;
  engine::Ref<engine::SceneObject> CopyBtn;  // hidden unless a text is offered
  engine::Ref<LocalizationText> CopyCaption;
  engine::Ref<engine::SceneObject> CloseBtn;
  Vec2 closeAlone, closeBesideCopy;  // where the close button stands without and with the copy button
  std::string copyText;

  // Also withdraws any text offered to copy.
  void ShowNoti(const std::string& title, const std::string& message);
  void OfferCopy(const std::string& text);
  void OnCopyBtnClick();
  void OnCloseBtnClick();
};

}  // namespace mb
