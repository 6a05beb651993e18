// AppNativeOverlayAdManager: the direct network's native ad as an overlay at the bottom of the screen,
// in the medium template over the language picker and the small one over the tutorial. While it shows,
// both banners are hidden; hiding it does not bring them back (the caller does). A plain component
// with a static Instance that survives scene loads. Main thread only.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace mb {

class AppNativeOverlayAdManager : public engine::Component {
 public:
  static inline AppNativeOverlayAdManager* Instance = nullptr;

  bool _nativeOverlayAd = false;  // the network holds a loaded native ad for us
  bool isShowingAd = false;

  void LoadAd();
  // Once shown, further calls change nothing until HideAd; without a loaded ad a load starts and
  // nothing shows.
  void ShowAd(bool isSmall, bool isMedium);
  void HideAd();
  void DestroyAd();
  void RenderAdMedium();
  void RenderAdSmall();

  static std::string adUnitId();

 protected:
  void awake() override;
  void start() override { isShowingAd = false; }
  void onDestroy() override;
};

}  // namespace mb
