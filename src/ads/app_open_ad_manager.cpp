/*
 * Loads the app-open ad and decides when it may appear. OnInit starts the network, and its
 * completion loads the first ad, registers the app state listener and loads the direct
 * interstitial and native overlay. A load ends in OnAdLoaded, which stamps the time and attaches
 * the display handlers, or in OnAdLoadFailed, which schedules a retry. Both show methods check the
 * remote switches and the ad's age, and turn to RecoverAd when no ad is available.
 */
#include "ads/app_open_ad_manager.h"

#include <algorithm>

#include "ads/ad_revenue.h"
#include "ads/advertisement_manager.h"
#include "ads/app_interstitial_ad_manager_admob.h"
#include "ads/app_native_overlay_ad_manager.h"
#include "core/remote_values.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/log.h"
#include "platform/store/settings.h"
#include "platform/tween/tweens.h"

namespace mb {

namespace {

using sdk::AdFormat;

constexpr int kMaxBackoffExponent = 6;

sdk::AdNetwork& network() { return sdk::direct(); }

// The two test device ids of the deployment settings, in order.
sdk::RequestConfiguration requestConfiguration() {
  sdk::RequestConfiguration config;
  std::string ids = store::settings().get("ad_test_device_ids");
  size_t start = 0;
  while (start <= ids.size()) {
    // Without a further comma find returns npos, which min turns into the end of the text. For
    // "a,,b" start is 0, 2, then 3: a is taken, the empty piece is skipped, b is taken, and start
    // becomes 5, past the size of 4, which ends the loop.
    size_t comma = std::min(ids.find(',', start), ids.size());
    if (comma > start) config.testDeviceIds.push_back(ids.substr(start, comma - start));
    start = comma + 1;
  }
  return config;
}

bool switchesOn() { return core::remoteValues().isShowOpenAds && core::remoteValues().isShowAds; }

}  // namespace

std::string AppOpenAdManager::adUnitId() { return store::settings().get("direct_app_open_ad_unit_id"); }

int64_t AppOpenAdManager::now() const { return engine().localNow().toEpochSeconds(); }

void AppOpenAdManager::OnInit() {
  isLoaded = false;
  engine::Ref<AppOpenAdManager> self(this);
  network().initialize([self] {
    AppOpenAdManager* m = self.get();
    // If the manager is gone by now, the listener and the interstitial and overlay loads below are
    // not started either.
    if (!m) return;
    m->LoadAppOpenAd();
    network().setAppStateListener([self](sdk::AppState state) {
      if (AppOpenAdManager* manager = self.get()) manager->OnAppStateChanged(state);
    });
    AppInterstitialAdManager_Admob::Instance().LoadAd();
    if (AppNativeOverlayAdManager* overlay = AppNativeOverlayAdManager::Instance()) overlay->LoadAd();
  });
}

void AppOpenAdManager::onDestroy() {
  network().setAppStateListener({});
  SceneSingleton::onDestroy();
}

bool AppOpenAdManager::IsAdAvailable() const {
  // An ad loaded at second 1000 is available up to 15399 and expired at 15400, where the
  // difference reaches 14400.
  return appOpenAd && isLoaded && now() - loadTime < kAvailableSeconds;
}

void AppOpenAdManager::LoadAppOpenAd() {
  if (appOpenAd) {
    network().destroy(AdFormat::AppOpen);
    appOpenAd = false;
  }
  engine::Ref<AppOpenAdManager> self(this);
  sdk::AdEvents events;
  events.loaded = [self] {
    if (AppOpenAdManager* m = self.get()) m->OnAdLoaded();
  };
  events.loadFailed = [self](const std::string& error) {
    if (AppOpenAdManager* m = self.get()) m->OnAdLoadFailed(error);
  };
  network().setEvents(AdFormat::AppOpen, events);
  network().setRequestConfiguration(requestConfiguration());
  // Set before the load because both result handlers clear it. Set afterwards, a result raised
  // within the call would leave it stuck at true and block RecoverAd.
  loading_ = true;
  network().load(AdFormat::AppOpen, adUnitId());
}

void AppOpenAdManager::OnAdLoaded() {
  loading_ = false;
  retryAttempt = 0;
  log::info("App open ad loaded with response : " + network().responseInfo(AdFormat::AppOpen));
  loadTime = now();
  appOpenAd = true;
  isLoaded = true;
  engine::Ref<AppOpenAdManager> self(this);
  // A closed ad and one that failed to display end the same way: no longer showing, and replaced
  // by a new load.
  auto reload = [self] {
    if (AppOpenAdManager* m = self.get()) {
      m->isShowing = false;
      m->LoadAppOpenAd();
    }
  };
  sdk::AdEvents events;
  events.paid = [](const sdk::AdImpression& i) { AppOpenRevenuePaid(adUnitId(), &i); };
  events.displayed = [self] {
    if (AppOpenAdManager* m = self.get()) m->isShowing = true;
  };
  events.hidden = reload;
  events.displayFailed = [reload](const std::string&) { reload(); };
  network().setEvents(AdFormat::AppOpen, events);
}

void AppOpenAdManager::OnAdLoadFailed(const std::string& error) {
  loading_ = false;
  log::error("app open ad failed to load an ad with error : " + error);
  ++retryAttempt;
  // Covers the pause until the timer fires, so a foreground event in between does not start a
  // second load through RecoverAd.
  retryWaiting_ = true;
  engine::Ref<AppOpenAdManager> self(this);
  // Failures 1, 2 and 3 wait 2, 4 and 8 s. The cap also keeps the shift within int however long
  // the failures go on.
  float delay = static_cast<float>(1 << std::min(kMaxBackoffExponent, retryAttempt));
  tween::Tweens::of(engine()).delayedCall(object(), delay, [self] {
    if (AppOpenAdManager* m = self.get()) {
      m->retryWaiting_ = false;
      m->LoadAppOpenAd();
    }
  });
}

void AppOpenAdManager::RecoverAd() {
  // isShowing counts because LoadAppOpenAd destroys the held ad, which may expire while it is on
  // screen.
  if (!loading_ && !retryWaiting_ && !isShowing) LoadAppOpenAd();
}

void AppOpenAdManager::ShowAppOpenAd_OnlyFirtGame() {
  if (!isFirstOpen || !switchesOn()) return;
  if (!IsAdAvailable()) {
    RecoverAd();
    return;
  }
  if (network().isReady(AdFormat::AppOpen)) {
    log::info("Showing app open ad.");
    network().show(AdFormat::AppOpen);
    // Cleared only once a show was requested, so an entry without a ready ad leaves the chance to
    // a later call.
    isFirstOpen = false;
  } else {
    log::error("App open ad is not ready yet.");
    LoadAppOpenAd();
  }
}

void AppOpenAdManager::ShowAppOpenAd() {
  if (!IsAdAvailable() || !switchesOn()) {
    log::info("AppState.Foreground");
    if (switchesOn()) RecoverAd();
    return;
  }
  // The flags and the age can still pass while the network reports the ad as not ready; it is then
  // dropped and loaded anew.
  if (!appOpenAd || !network().isReady(AdFormat::AppOpen)) {
    LoadAppOpenAd();
    return;
  }
  log::info("Showing app open ad.");
  network().show(AdFormat::AppOpen);
}

void AppOpenAdManager::OnAppStateChanged(sdk::AppState state) {
  log::info("App State changed to : " + std::string(sdk::appStateName(state)));
  // While the mediation manager marks an ad as showing, a state change neither shows nor loads an
  // app-open ad.
  if (auto* ads = AdvertisementManager::Existing(); ads && ads->isShowingAd) return;
  if (!core::remoteValues().isShowOpenAds || state != sdk::AppState::Foreground) return;
  if (!IsAdAvailable()) {
    if (core::remoteValues().isShowAds) RecoverAd();
    return;
  }
  log::info("AppState.Foreground");
  ShowAppOpenAd();
}

}  // namespace mb
