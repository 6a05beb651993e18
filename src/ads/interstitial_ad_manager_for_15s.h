// The interstitials outside the screens' own requests:
//   Interstitial_AdManager_For_15s  after `RemoteConfig.inactivityThreshold` seconds without interaction
//                                   (counted on the fixed step), the direct interstitial; started by a
//                                   successful remote fetch. It does not count while a full-screen ad is up.
//   DontTouchShowAds                the decoy tile: the reduced-gate mediation interstitial, and a buzz
//   ButtonShowAds                   any button: a mediation interstitial on click
//
// Interaction, on the desktop: a held pointer, or a press, key or wheel notch in this frame. Pointer
// motion alone does not count (a hovering mouse is not a finger on the screen).
// Main thread only.
#pragma once

#include "core/scene_singleton.h"

namespace mb {

class Interstitial_AdManager_For_15s : public SceneSingleton<Interstitial_AdManager_For_15s> {
 public:
  float inactivityTime = 0;
  float timer = 0;

  // Starts (or restarts) the watcher with the remote threshold.
  void StartInterstitial_AdManager();
  void ResetTimer() { timer = 0; }
  bool started() const { return _isStarted; }

 protected:
  void fixedUpdate() override;

 private:
  void ShowIdleAd();
  bool _isStarted = false;
};

class DontTouchShowAds : public engine::Component {
 public:
  void DontTouchShowInter();
  void Vibrate();

 protected:
  void awake() override;
};

class ButtonShowAds : public engine::Component {
 protected:
  void start() override;
};

// Any full-screen ad of either network is on screen.
bool FullScreenAdShowing();

}  // namespace mb
