// PopupNotification: the modal notice with a title and a message. Opened by PopupScreen and closed by
// its own button, which restores the mediation banner. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/label.h"

namespace mb {

class PopupNotification : public engine::Component {
 public:
  ui::Label* TitleTxt = nullptr;
  ui::Label* MessageTxt = nullptr;

  void ShowNoti(const std::string& title, const std::string& message);
  void OnCloseBtnClick();
};

}  // namespace mb
