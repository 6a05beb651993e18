// Hand-offs to the desktop: a folder, a web or store page, the mail composer or a file to share, given
// to the desktop's handler (xdg-open, xdg-email), and whether the handler took it. A handler that cannot
// be started, or that ends with a status other than 0 within kHandoffWatchSeconds, failed; one still
// running by then has taken its target, and its end is only collected.
//
// The app asks takeFailedHandoffs() each frame and tells the user what could not be opened, with the
// target so it can be copied by hand.
//
// Threading: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/store/result.h"

namespace mb::os {

enum class HandoffKind { Folder, Page, Mail, Share };

struct Handoff {
  HandoffKind kind = HandoffKind::Page;
  std::string target;  // the folder, the address or the file, as the user would type it
};

struct FailedHandoff {
  Handoff handoff;
  std::string reason;  // for the log: "xdg-open exited with 1"
};

inline constexpr double kHandoffWatchSeconds = 10;

// Starts argv for `handoff` through the launcher in use (useLauncher), or watched when none is set. An error when
// it could not start; that failure is queued as well.
store::Status handOver(const std::vector<std::string>& argv, Handoff handoff);
// Collects the handlers that ended; the hand-offs that failed since the previous call, oldest first.
std::vector<FailedHandoff> takeFailedHandoffs();
// Handlers started and not yet collected.
size_t watchedHandoffs();

}  // namespace mb::os
