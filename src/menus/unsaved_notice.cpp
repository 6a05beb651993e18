/*
 * Shows the notice through the hub at most once until reset, with a file-wide flag as its memory;
 * a text without a translation is shown empty.
 */
#include "menus/unsaved_notice.h"

#include "localization/custom_localization.h"
#include "menus/popup_screen.h"

namespace mb {

namespace {
bool g_shown = false;
}  // namespace

void ReportUnsavedData(const std::string&) {
  PopupScreen* hub = PopupScreen::Instance();
  if (g_shown || !hub) return;
  g_shown = true;
  hub->ShowNotification(CustomLocalization::Get("unsaved_data_title").value_or(""),
                        CustomLocalization::Get("unsaved_data").value_or(""));
}

void ResetUnsavedDataNotice() { g_shown = false; }

}  // namespace mb
