// AppNativeOverlayAdManager: the direct network's native ad as an overlay at the bottom of the screen,
// in the medium template over the language picker and the small one over the tutorial. While it shows,
// both banners are hidden; hiding it does not bring them back (the caller does). A unique component
// (Instance()) that survives scene loads; a second one stays alive unregistered. Main thread only.
#pragma once

#include <string>

#include "core/unique_component.h"

namespace mb {

class AppNativeOverlayAdManager
    : public UniqueComponent<AppNativeOverlayAdManager, OnDuplicate::KeepUnregistered> {
 public:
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
};

}  // namespace mb
