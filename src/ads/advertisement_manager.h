// AdvertisementManager: the mediation ad service every screen asks at its breaks. It keeps one
// interstitial and one rewarded ad loaded (retrying failed loads: 5 s for interstitials; 2, 4, ... 64 s
// for rewarded ads), decides whether an interstitial may show now (countdown, main-scene gate, remote
// switch, post-ad pause, loaded), runs the callers' callbacks when the ad ends, shows the bottom banner,
// and hands every paid impression to the revenue reporting.
//
// A display failure ends a request as a close does (the close callback, then the fail callback), so a
// caller that continues only from its close callback still continues.
//
// Main thread only; the network raises its callbacks there. Delayed calls and the countdown run on
// game time, the post-ad pause on real time.
#pragma once

#include <functional>
#include <string>

#include "core/scene_singleton.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_network.h"

namespace mb {

class AdvertisementManager : public SceneSingleton<AdvertisementManager> {
 public:
  using Callback = std::function<void()>;

  Callback RewardedVideoSucessfulExtraEvent;  // runs after every granted reward
  Callback InjectSucessfulRewardEvent;        // the pending rewarded request's success
  Callback InjectFailRewardEvent;             // its fail callback, for a display failure
  Callback InterstitialAdCloseEvent;
  Callback InterstitialAdSucceededEvent;
  Callback InterstitialAdFailedEvent;

  bool isShowingAd = false;
  bool doneAdsInterval = true;
  int waitFailTime = 0;
  int waitFailTimeMax = 5;
  int addWaitFailTime = 5;
  int retryAttempt = 0;
  float forceAdsCountdown = 0;

  // Starts the ad SDKs; once per run, from the loading scene.
  void init();

  // Runs OnClose at once when no interstitial may show; callers continue in OnClose.
  void ShowInterstitial(const Callback& OnClose, const Callback& SuccessEvent, const Callback& FailEvent);
  // The same request gated only by the remote switch and the post-ad pause (the don't-touch tile).
  void ShowInterstitial_ForOnlyDontTouch(const Callback& OnClose, const Callback& SuccessEvent,
                                         const Callback& FailEvent);
  // No network: the no-connection notice and no callback. failEvent at once when no rewarded ad is
  // ready; sucessEvent 0.2 s of game time after the reward is granted.
  void ShowRewardedVideo(const Callback& sucessEvent, const Callback& failEvent);
  bool IsRewardedVideoAvailable() const;
  static bool IsInterstitialAdsReady();

  // Restarts the interstitial countdown from the remote interval. One countdown runs at a time.
  void ResetForce();

  void InitializeBannerAds();
  void ShowBanner();
  void HideBanner();

  // The main-scene gate for interstitials.
  bool IsShowIdleAds() const { return _isShowIdleAds; }
  void IsShowIdleAds(bool value) { _isShowIdleAds = value; }

  static std::string fullAdUnitId();
  static std::string rewardedAdUnitId();
  static std::string bannerAdUnitId();

 protected:
  void start() override;

 private:
  void subscribe();
  void OnSdkInitialized();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void requestInterstitial(bool gated, const Callback& OnClose, const Callback& SuccessEvent,
                           const Callback& FailEvent);
  void onInterstitialLoadFailed();
  void onInterstitialDisplayed();
  void onInterstitialDisplayFailed();
  void onInterstitialHidden();
  void onRewardedLoadFailed();
  void onRewardedDisplayFailed();
  void onRewardedHidden();
  void InvokeSuccessRewardVideoEvent();
  void startPostAdPause();
  void later(double seconds, std::function<void(AdvertisementManager&)> work);
  engine::Routine countdown();
  engine::Routine postAdPause();

  bool _isShowIdleAds = false;
  engine::RoutineId countdown_ = 0;
};

// Runs a caller's callback if it is set.
inline void Invoke(const std::function<void()>& callback) {
  if (callback) callback();
}

}  // namespace mb
