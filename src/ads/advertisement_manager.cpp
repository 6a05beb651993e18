/*
 * Stands between the game's requests for ads and the mediation network. init() starts the network
 * and subscribes to its events; once the network is ready, the first ads are loaded and the banner
 * is shown. A request that can be met stores the caller's callbacks and shows the ad, and the
 * network's events later take those callbacks out, run them and load the next ad. Interstitials
 * also pass through shared gates: a remote switch, a pause after the last ad and, for some
 * requests, a countdown and the idle flag.
 */
#include "ads/advertisement_manager.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "ads/ad_revenue.h"
#include "ads/app_banner_ad_managers.h"
#include "ads/interstitial_ad_manager_for_15s.h"
#include "core/notices.h"
#include "core/remote_values.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/log.h"
#include "platform/store/settings.h"
#include "platform/tween/tweens.h"

namespace mb {

namespace {

using sdk::AdFormat;

constexpr double kLoadDelaySeconds = 0.2;
constexpr double kRewardDelaySeconds = 0.2;
constexpr int kMaxRewardedBackoffExponent = 6;

sdk::AdNetwork& network() { return sdk::mediation(); }

void reportCrash(const std::exception& e, const char* line) {
  sdk::crashReporter().recordException(typeid(e).name(), e.what());
  sdk::crashReporter().log(line);
}

}  // namespace

std::string AdvertisementManager::fullAdUnitId() { return store::settings().get("mediation_interstitial_ad_unit_id"); }
std::string AdvertisementManager::rewardedAdUnitId() { return store::settings().get("mediation_rewarded_ad_unit_id"); }
std::string AdvertisementManager::bannerAdUnitId() { return store::settings().get("mediation_banner_ad_unit_id"); }

void AdvertisementManager::start() { IsShowIdleAds(false); }

// Work for a later moment of game time that is dropped if the manager is gone by then.
void AdvertisementManager::later(double seconds, std::function<void(AdvertisementManager&)> work) {
  engine::Ref<AdvertisementManager> self(this);
  // The live manager reaches `work` as an argument, so callers should use it and not capture
  // `this`, which may be gone when the delay ends.
  tween::Tweens::of(engine()).delayedCall(object(), static_cast<float>(seconds), [self, work = std::move(work)] {
    if (AdvertisementManager* m = self.get()) work(*m);
  });
}

void AdvertisementManager::init() {
  engine::Ref<AdvertisementManager> self(this);
  network().initialize([self] {
    if (AdvertisementManager* m = self.get()) m->OnSdkInitialized();
  });
  sdk::appEvents().initialize();
  subscribe();
}

void AdvertisementManager::OnSdkInitialized() {
  network().setExtraParameter("pisw", "true");
  sdk::attribution().initialize(store::settings().get("attribution_app_token"), true);
  // The delay also means that subscribe() has set the event handlers before these loads, even if
  // the network calls back from inside initialize(). Both loads are requested whatever isShowAds
  // says; that switch is tested when an ad is to be shown.
  later(kLoadDelaySeconds, [](AdvertisementManager& m) { m.LoadRewardedAd(); });
  later(kLoadDelaySeconds, [](AdvertisementManager& m) { m.LoadInterstitialAd(); });
  InitializeBannerAds();
}

void AdvertisementManager::subscribe() {
  engine::Ref<AdvertisementManager> self(this);
  // Wraps a member function as a callback that does nothing once the manager is gone, since the
  // network may keep the handlers longer than the manager lives.
  auto with = [self](void (AdvertisementManager::*handler)()) {
    return [self, handler] {
      if (AdvertisementManager* m = self.get()) (m->*handler)();
    };
  };
  // Does not touch the manager, so a paid impression is reported even after the manager is gone.
  auto revenue = [](const sdk::AdImpression& i) { MediationRevenuePaid(i.adUnitId, &i); };

  sdk::AdEvents banner;
  banner.paid = revenue;
  network().setEvents(AdFormat::Banner, banner);

  sdk::AdEvents inter;
  // A successful load resets the wait, so the next failure starts again from the first step.
  inter.loaded = [self] {
    if (AdvertisementManager* m = self.get()) m->waitFailTime = 0;
  };
  inter.loadFailed = [with](const std::string&) { with(&AdvertisementManager::onInterstitialLoadFailed)(); };
  inter.displayed = with(&AdvertisementManager::onInterstitialDisplayed);
  inter.displayFailed = [with](const std::string&) { with(&AdvertisementManager::onInterstitialDisplayFailed)(); };
  inter.hidden = with(&AdvertisementManager::onInterstitialHidden);
  inter.paid = revenue;
  network().setEvents(AdFormat::Interstitial, inter);

  sdk::AdEvents rewarded;
  rewarded.loaded = [self] {
    if (AdvertisementManager* m = self.get()) m->retryAttempt = 0;
  };
  rewarded.loadFailed = [with](const std::string&) { with(&AdvertisementManager::onRewardedLoadFailed)(); };
  rewarded.displayed = [self] {
    if (AdvertisementManager* m = self.get()) m->isShowingAd = true;
  };
  rewarded.displayFailed = [with](const std::string&) { with(&AdvertisementManager::onRewardedDisplayFailed)(); };
  rewarded.hidden = with(&AdvertisementManager::onRewardedHidden);
  rewarded.rewarded = [self] {
    if (AdvertisementManager* m = self.get())
      m->later(kRewardDelaySeconds, [](AdvertisementManager& a) { a.InvokeSuccessRewardVideoEvent(); });
  };
  rewarded.paid = revenue;
  network().setEvents(AdFormat::Rewarded, rewarded);
}

void AdvertisementManager::LoadInterstitialAd() { network().load(AdFormat::Interstitial, fullAdUnitId()); }
void AdvertisementManager::LoadRewardedAd() { network().load(AdFormat::Rewarded, rewardedAdUnitId()); }

bool AdvertisementManager::IsRewardedVideoAvailable() const { return network().isReady(AdFormat::Rewarded); }
bool AdvertisementManager::IsInterstitialAdsReady() { return network().isReady(AdFormat::Interstitial); }

// Interstitials.

void AdvertisementManager::ShowInterstitial(const Callback& OnClose, const Callback& SuccessEvent,
                                            const Callback& FailEvent) {
  requestInterstitial(true, OnClose, SuccessEvent, FailEvent);
}

// Skips the countdown and the idle flag, but the remote switch and the pause between ads still
// apply.
void AdvertisementManager::ShowInterstitial_ForOnlyDontTouch(const Callback& OnClose, const Callback& SuccessEvent,
                                                             const Callback& FailEvent) {
  requestInterstitial(false, OnClose, SuccessEvent, FailEvent);
}

// A refused request runs OnClose alone. With no ad ready, it asks for a load, then runs OnClose
// and FailEvent in that order. Otherwise the callbacks are stored for the network's events to run.
// Callers can thus continue from OnClose without knowing whether an ad was shown.
void AdvertisementManager::requestInterstitial(bool gated, const Callback& OnClose, const Callback& SuccessEvent,
                                               const Callback& FailEvent) {
  try {
    bool refused = gated && (forceAdsCountdown > 0 || !IsShowIdleAds());
    if (refused || !core::remoteValues().isShowAds || !doneAdsInterval) {
      Invoke(OnClose);
      return;
    }
    if (network().isReady(AdFormat::Interstitial)) {
      isShowingAd = true;
      network().show(AdFormat::Interstitial);
      InterstitialAdCloseEvent = OnClose;
      InterstitialAdSucceededEvent = SuccessEvent;
      InterstitialAdFailedEvent = FailEvent;
      return;
    }
    LoadInterstitialAd();
    Invoke(OnClose);
    Invoke(FailEvent);
  } catch (const std::exception& e) {
    reportCrash(e, "Exception occurred in MaxInterstitialAd_Show");
  }
}

void AdvertisementManager::onInterstitialLoadFailed() {
  // The limit is tested before the step is added, so the wait can pass it once: a step of 10 and a
  // maximum of 25 would give 10, 20, 30 and then stay at 30.
  if (waitFailTime < waitFailTimeMax) waitFailTime += addWaitFailTime;
  later(waitFailTime, [](AdvertisementManager& m) { m.LoadInterstitialAd(); });
}

void AdvertisementManager::onInterstitialDisplayed() {
  isShowingAd = true;
  // Loads the next interstitial while this one is still on screen.
  LoadInterstitialAd();
  // Emptying the field before the call keeps the callback from running twice, and lets it start a
  // request of its own without its new callbacks being wiped afterwards.
  auto success = std::exchange(InterstitialAdSucceededEvent, nullptr);
  Invoke(success);
}

// Ends the request as a close would: the caller continues from its close callback, then learns of
// the failure.
void AdvertisementManager::onInterstitialDisplayFailed() {
  isShowingAd = false;
  // Closes the gate in requestInterstitial() until postAdPause() opens it again. It is set before
  // the callbacks run, so a request made from one of them is refused and gets just its OnClose.
  doneAdsInterval = false;
  waitFailTime = 0;
  startPostAdPause();
  LoadInterstitialAd();
  // Both callbacks are taken out before either runs, so that nothing the close callback stores is
  // mistaken for this request's failure callback.
  auto close = std::exchange(InterstitialAdCloseEvent, nullptr);
  auto fail = std::exchange(InterstitialAdFailedEvent, nullptr);
  InterstitialAdSucceededEvent = nullptr;
  Invoke(close);
  Invoke(fail);
}

void AdvertisementManager::onInterstitialHidden() {
  isShowingAd = false;
  // Unlike after a failed display, the close callback runs before doneAdsInterval drops, so a
  // request made inside it is not yet held back by the new pause.
  auto close = std::exchange(InterstitialAdCloseEvent, nullptr);
  Invoke(close);
  doneAdsInterval = false;
  waitFailTime = 0;
  startPostAdPause();
  LoadInterstitialAd();
  // An interstitial just seen also restarts the other manager's timer, if that manager exists.
  if (auto* idle = Interstitial_AdManager_For_15s::Existing()) idle->timer = 0;
  ResetForce();
}

void AdvertisementManager::startPostAdPause() { startRoutine(postAdPause()); }

// Uses waitFailTimeMax, the limit of the load retries, as the length of the pause too, so changing
// it affects both.
engine::Routine AdvertisementManager::postAdPause() {
  co_await engine::waitRealSeconds(waitFailTimeMax);
  doneAdsInterval = true;
}

// One countdown routine drains the field; a reset while it runs only sets the time left.
void AdvertisementManager::ResetForce() {
  // With 12 left and a remote value of 30, the field goes back to 30 and the running routine
  // carries on from there. A second routine would drain it twice as fast. A remote value of zero
  // opens the gate at once.
  forceAdsCountdown = core::remoteValues().forceAdsCountdown;
  if (forceAdsCountdown > 0 && !engine().routines().running(countdown_)) countdown_ = startRoutine(countdown());
}

// Started with a positive value, it waits before it subtracts: 3 reaches 0 after three seconds.
// Fractions may end below zero, which does no harm because the gate tests for more than zero.
engine::Routine AdvertisementManager::countdown() {
  do {
    co_await engine::waitSeconds(1);
    forceAdsCountdown -= 1;
  } while (forceAdsCountdown > 0);
}

// Rewarded videos.

void AdvertisementManager::ShowRewardedVideo(const Callback& sucessEvent, const Callback& failEvent) {
  // On this early return neither callback runs, so callers must not depend on getting one.
  if (!core::reachableOrNotice()) return;
  if (!network().isReady(AdFormat::Rewarded)) {
    Invoke(failEvent);
    return;
  }
  // Stored before show(), so they are in place for any event that the call raises.
  InjectSucessfulRewardEvent = sucessEvent;
  InjectFailRewardEvent = failEvent;
  isShowingAd = true;
  network().show(AdFormat::Rewarded);
}

void AdvertisementManager::onRewardedLoadFailed() {
  ++retryAttempt;
  // Waits 2, 4 and 8 seconds after the first three failures in a row, and 64 from the sixth on.
  // The cap also keeps the shift within the range of an int.
  double delay = static_cast<double>(1 << std::min(kMaxRewardedBackoffExponent, retryAttempt));
  later(delay, [](AdvertisementManager& m) { m.LoadRewardedAd(); });
}

void AdvertisementManager::onRewardedDisplayFailed() {
  isShowingAd = false;
  LoadRewardedAd();
  // Drops the reward callback of the failed video, then takes out the failure callback before
  // running it, so that it may ask for another video.
  InjectSucessfulRewardEvent = nullptr;
  auto fail = std::exchange(InjectFailRewardEvent, nullptr);
  Invoke(fail);
}

// Leaves the reward callbacks alone, because the reward is paid 0.2 seconds after its event and
// the video may be closed by then. Restarting the countdown holds back gated interstitials for a
// while after a video.
void AdvertisementManager::onRewardedHidden() {
  isShowingAd = false;
  LoadRewardedAd();
  ResetForce();
}

// The success callback belongs to one request and is cleared, while
// RewardedVideoSucessfulExtraEvent stays set and is invoked again for later rewards.
void AdvertisementManager::InvokeSuccessRewardVideoEvent() {
  auto success = std::exchange(InjectSucessfulRewardEvent, nullptr);
  InjectFailRewardEvent = nullptr;
  Invoke(success);
  Invoke(RewardedVideoSucessfulExtraEvent);
}

// The bottom banner.

void AdvertisementManager::InitializeBannerAds() {
  // With ads switched off remotely, the banner is not even loaded, unlike the full-screen formats.
  if (!core::remoteValues().isShowAds) return;
  network().load(AdFormat::Banner, bannerAdUnitId(), {{"adaptive_banner", "true"}});
  ShowBanner();
}

void AdvertisementManager::ShowBanner() {
  if (core::remoteValues().isShowAds) network().show(AdFormat::Banner);
  AppBannerCollapseAdManager::Instance();
}

void AdvertisementManager::HideBanner() {
  try {
    log::error("Hide banner ads");
    // Without a configured banner unit there is nothing to hide, so the network is not called.
    if (!bannerAdUnitId().empty()) network().hide(AdFormat::Banner);
    AppBannerCollapseAdManager::Instance();
  } catch (const std::exception& e) {
    log::warning(std::string("HideBanner: ") + e.what());
  }
}

}  // namespace mb
