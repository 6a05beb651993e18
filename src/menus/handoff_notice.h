// HandoffNotice: tells the user when the desktop did not open what the app handed it (a folder, a page,
// the mail composer, a file to share): a handler missing, or ending with a failure. The hub's notice says
// what could not be opened, shows the path or address and offers to copy it. Lives beside the
// hub in the main scene; failures from before it (the loading scene) show on its first frame.
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/os/handoffs.h"

namespace mb {

class HandoffNotice : public engine::Component {
 public:
  // The notice's title and message for a failed hand-off, in the current language.
  static std::string Title();
  static std::string Message(const os::Handoff& handoff);

 protected:
  void update() override;
};

}  // namespace mb
