/*
 * Shows a popup through the hub when an output device is lost, and does nothing for other changes
 * or without a hub.
 */
#include "menus/output_notice.h"

#include "localization/custom_localization.h"
#include "menus/popup_screen.h"

namespace mb {

void ReportOutputChange(const audio::OutputChange& change) {
  PopupScreen* hub = PopupScreen::Instance();
  if (change.kind != audio::OutputChange::Kind::Lost || !hub) return;
  std::string message = CustomLocalization::Get("output_device_lost").value_or("");
  // An unnamed device adds no line, so the message does not end in a blank one.
  if (!change.device.empty()) message += "\n" + change.device;
  hub->ShowNotification(CustomLocalization::Get("output_device_lost_title").value_or(""), message);
}

}  // namespace mb
