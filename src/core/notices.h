// Notices: the main scene's notice popup and its review prompt, as the subsystems below the menus ask
// for them. The hub (PopupScreen) implements it; while no hub lives, nothing shows. Main thread only.
#pragma once

#include <string>

#include "core/provided.h"

namespace mb::core {

class Notices {
 public:
  virtual ~Notices() = default;
  // The shared notice; callers pass localized texts.
  virtual void ShowNotification(const std::string& /*title*/, const std::string& /*message*/) {}
  // Opens the rating popup unless the user has already rated.
  virtual void OnReviewFeedBackBtnClick() {}
  // The notice for a missing network ("no_connection_title", "no_connection").
  virtual void ShowNoConnection() {}
};

Notices& notices();

// Whether the network is reachable. When it is not, shows the no-connection notice and logs
// "No internet": what every action that needs the network does before it starts.
bool reachableOrNotice();

}  // namespace mb::core
