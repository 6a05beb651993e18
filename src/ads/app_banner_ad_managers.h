// The direct network's banners: the 300 x 250 rectangle shown while a popup is open (in place of the
// mediation banner), and the collapsible banner, which never shows. The rectangle is loaded hidden;
// a failed load is retried after 2, 4, ... 64 s.
// Main thread only.
#pragma once

#include <string>

#include "core/scene_singleton.h"

namespace mb {

class AppBannerRectangleAdManager : public SceneSingleton<AppBannerRectangleAdManager> {
 public:
  bool bannerView = false;  // a banner view exists (created by LoadAndShowBanner)
  int retryAttempt = 0;

  // (Re)creates the banner view, loads an ad into it and leaves it hidden.
  void LoadAndShowBanner();
  // Shows the rectangle and hides the mediation banner, when a view exists.
  void ShowBannerRectangle();
  void HideBannerRectangle();
  void CreateBannerView();
  void DestroyBannerView();

  static std::string adUnitId();

 private:
  void attachHandlers();
  void retryLater();
};

class AppBannerCollapseAdManager : public SceneSingleton<AppBannerCollapseAdManager> {
 public:
  bool bannerView = false;  // nothing ever fills it

  void LoadAndShowBanner() {}
  void ShowBannerCollapse() {}
  void HideBannerCollapse() {}
  void CreateBannerView() {}
  void DestroyBannerView() { bannerView = false; }
};

}  // namespace mb
