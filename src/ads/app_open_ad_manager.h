// AppOpenAdManager: starts the direct ad network and shows its app-open ad. No network is wired in
// yet, so no ad is ever available and nothing shows. Main thread only.
#pragma once

#include "startup/scene_singleton.h"

namespace mb {

class AppOpenAdManager : public SceneSingleton<AppOpenAdManager> {
 public:
  // Starts the direct ad network; once per run, from the loading scene.
  void OnInit() {}
  bool IsAdAvailable() const { return false; }
  // At most one app-open ad per run, at the first entry into the main scene.
  void ShowAppOpenAd_OnlyFirtGame() {}
};

}  // namespace mb
