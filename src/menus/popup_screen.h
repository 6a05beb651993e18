// PopupScreen: the hub of the main scene, reachable as PopupScreen::Instance while the main scene
// lives. For now it offers the shared notice popup; the rest of the hub grows here.
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace mb {

class PopupNotification;

class PopupScreen : public engine::Component {
 public:
  static inline PopupScreen* Instance = nullptr;

  PopupNotification* popupNotification = nullptr;  // the notice popup, authored with the scene
  engine::SceneObject* PopupRate = nullptr;         // the rating popup; absent until it is authored

  // The shared notice: callers pass localized texts (as a rule "no_connection_title", "no_connection").
  void ShowNotification(const std::string& title, const std::string& message);
  // Opens the rating popup unless the user has already rated.
  void OnReviewFeedBackBtnClick();

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  static void ShowPopupBanners();
};

}  // namespace mb
