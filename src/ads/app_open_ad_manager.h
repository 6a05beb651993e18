// AppOpenAdManager: starts the direct ad network for the whole app and shows its app-open ad, once
// per run at the first entry into the main scene and again whenever the window comes back to the
// foreground. An ad is available for 4 hours from its load. A missing or expired ad starts a new load,
// and a failed load is retried after 2, 4, ... 64 s, so app-open ads recover for the rest of the run.
//
// Main thread only; the direct network raises its events there.
#pragma once

#include <cstdint>
#include <string>

#include "core/scene_singleton.h"
#include "platform/sdk/ad_network.h"

namespace mb {

class AppOpenAdManager : public SceneSingleton<AppOpenAdManager> {
 public:
  static constexpr int64_t kAvailableSeconds = 4 * 3600;

  bool appOpenAd = false;  // the network holds a loaded app-open ad for us
  int64_t loadTime = 0;    // device clock seconds of its load
  bool isLoaded = false;
  bool isFirstOpen = true;
  bool isShowing = false;  // the app-open ad is on screen
  int retryAttempt = 0;

  // Starts the direct ad network; once per run, from the loading scene.
  void OnInit();
  bool IsAdAvailable() const;
  void LoadAppOpenAd();
  // At most one app-open ad per run, at the first entry into the main scene.
  void ShowAppOpenAd_OnlyFirtGame();
  void ShowAppOpenAd();
  void OnAppStateChanged(sdk::AppState state);

  static std::string adUnitId();

 protected:
  void onDestroy() override;

 private:
  void OnAdLoaded();
  void OnAdLoadFailed(const std::string& error);
  // A new load unless one is on its way (loading, or a retry waiting).
  void RecoverAd();
  int64_t now() const;

  bool loading_ = false;
  bool retryWaiting_ = false;
};

}  // namespace mb
