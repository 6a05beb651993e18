// AppNativeOverlayAdManager: the native ad overlay at the bottom of the screen (medium template over
// the language picker, small over the tutorial). A plain component with a static Instance that
// survives scene loads. No network is wired in yet: nothing loads or shows. Main thread only.
#pragma once

#include "platform/engine/engine.h"

namespace mb {

class AppNativeOverlayAdManager : public engine::Component {
 public:
  static inline AppNativeOverlayAdManager* Instance = nullptr;

  void LoadAd() {}
  void ShowAd(bool /*isSmall*/, bool /*isMedium*/) {}
  void HideAd() {}

 protected:
  void awake() override;
  void onDestroy() override;
};

}  // namespace mb
