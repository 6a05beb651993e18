// AdvertisementManager: the mediation ad service every screen asks at its breaks. No ad network is
// wired in yet, so no ad ever shows: an interstitial request closes at once, a rewarded request fails
// at once (nothing is granted), and the banner calls change nothing.
// Main thread only.
#pragma once

#include <functional>

#include "startup/scene_singleton.h"

namespace mb {

class AdvertisementManager : public SceneSingleton<AdvertisementManager> {
 public:
  using Callback = std::function<void()>;

  // Starts the ad SDKs; once per run, from the loading scene.
  void init();

  // Runs OnClose at once when no interstitial may show; callers continue in OnClose.
  void ShowInterstitial(const Callback& OnClose, const Callback& SuccessEvent, const Callback& FailEvent);
  // failEvent runs at once when no rewarded ad is ready; sucessEvent only after a granted reward.
  void ShowRewardedVideo(const Callback& sucessEvent, const Callback& failEvent);
  bool IsRewardedVideoAvailable() const { return false; }

  void ShowBanner();
  void HideBanner();

  // The main-scene gate for interstitials.
  bool IsShowIdleAds() const { return _isShowIdleAds; }
  void IsShowIdleAds(bool value) { _isShowIdleAds = value; }

 private:
  bool _isShowIdleAds = false;
};

}  // namespace mb
