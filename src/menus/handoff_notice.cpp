/*
 * Asks on each update for the hand-offs that failed and shows the last of them in the hub's popup.
 * The kind picks the localized lead sentence, and the target goes both into the message and to the
 * copy button.
 */
#include "menus/handoff_notice.h"

#include "localization/custom_localization.h"
#include "menus/popup_notification.h"
#include "menus/popup_screen.h"

namespace mb {

namespace {

const char* leadKey(os::HandoffKind kind) {
  switch (kind) {
    case os::HandoffKind::Folder: return "handoff_folder";
    case os::HandoffKind::Mail: return "handoff_mail";
    case os::HandoffKind::Share: return "handoff_share";
    // Page shares the return below the switch, which also gives a value outside the enum a usable
    // key.
    case os::HandoffKind::Page: break;
  }
  return "handoff_page";
}

}  // namespace

std::string HandoffNotice::Title() { return CustomLocalization::Get("handoff_title").value_or(""); }

std::string HandoffNotice::Message(const os::Handoff& handoff) {
  // With no translation the first line is empty, but the target still shows.
  return CustomLocalization::Get(leadKey(handoff.kind)).value_or("") + "\n" + handoff.target;
}

void HandoffNotice::update() {
  std::vector<os::FailedHandoff> failed = os::takeFailedHandoffs();
  PopupScreen* hub = PopupScreen::Instance();
  if (failed.empty() || !hub) return;
  // One notice at a time: the latest failure is the one the user just asked for.
  const os::Handoff& last = failed.back().handoff;
  hub->ShowNotification(Title(), Message(last));
  // This has to follow ShowNotification, whose ShowNoti clears the offered text and hides the copy
  // button.
  if (PopupNotification* notice = hub->popupNotification) notice->OfferCopy(last.target);
}

}  // namespace mb
