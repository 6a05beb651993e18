// The direct network's banners: the rectangle banner shown while a popup is open, and the
// collapsible banner, which never shows. No network is wired in yet: every call changes nothing.
// Main thread only.
#pragma once

#include "startup/scene_singleton.h"

namespace mb {

class AppBannerRectangleAdManager : public SceneSingleton<AppBannerRectangleAdManager> {
 public:
  void LoadAndShowBanner() {}
  void ShowBannerRectangle() {}
  void HideBannerRectangle() {}
};

class AppBannerCollapseAdManager : public SceneSingleton<AppBannerCollapseAdManager> {
 public:
  void LoadAndShowBanner() {}
  void ShowBannerCollapse() {}
  void HideBannerCollapse() {}
};

}  // namespace mb
