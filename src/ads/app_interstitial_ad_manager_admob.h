// AppInterstitialAdManager_Admob: the direct network's interstitial, used by the idle-time
// interstitial. Gated by the main-scene gate of the mediation manager and the remote ads switch.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "core/scene_singleton.h"

namespace mb {

class AppInterstitialAdManager_Admob : public SceneSingleton<AppInterstitialAdManager_Admob> {
 public:
  using Callback = std::function<void()>;

  bool _interstitialAd = false;  // the network holds a loaded interstitial for us
  bool isShowing = false;        // it is on screen

  // Drops the held ad and loads a new one.
  void LoadAd();
  // Not allowed: OnClose at once. Not ready: a load starts, then FailEvent, then OnClose.
  void ShowInterstitial(const Callback& OnClose, const Callback& SuccessEvent, const Callback& FailEvent);
  void DestroyAd();

  static std::string adUnitId();

 private:
  void attachStandingHandlers();
  void attachRequestHandlers(const Callback& OnClose, const Callback& SuccessEvent, const Callback& FailEvent);
};

}  // namespace mb
