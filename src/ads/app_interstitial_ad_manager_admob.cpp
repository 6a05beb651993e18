/*
 * Keeps an interstitial of the direct network loaded and shows it on request. LoadAd asks for an
 * ad, and the loaded event raises _interstitialAd and attaches the logging and revenue handlers.
 * ShowInterstitial either answers at once through the callbacks or shows the ad and leaves the
 * callbacks to the network's events. Closing a requested ad loads the next one, while a failed
 * load is only logged and waits for a later LoadAd call.
 */
#include "ads/app_interstitial_ad_manager_admob.h"

#include <exception>
#include <typeinfo>

#include "ads/ad_revenue.h"
#include "ads/advertisement_manager.h"
#include "core/remote_values.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/log.h"
#include "platform/store/settings.h"

namespace mb {

namespace {
using sdk::AdFormat;
sdk::AdNetwork& network() { return sdk::direct(); }
}  // namespace

std::string AppInterstitialAdManager_Admob::adUnitId() {
  return store::settings().get("direct_interstitial_ad_unit_id");
}

void AppInterstitialAdManager_Admob::DestroyAd() {
  // Only an ad reported as loaded is destroyed, so a repeated call does nothing.
  if (!_interstitialAd) return;
  log::info("Destroying interstitial ad.");
  network().destroy(AdFormat::Interstitial);
  _interstitialAd = false;
}

void AppInterstitialAdManager_Admob::LoadAd() {
  // Clears _interstitialAd, which then stays false until the new ad's loaded event.
  DestroyAd();
  engine::Ref<AppInterstitialAdManager_Admob> self(this);
  sdk::AdEvents events;
  events.loaded = [self] {
    AppInterstitialAdManager_Admob* m = self.get();
    if (!m) return;
    log::info("Interstitial ad loaded with response : " + network().responseInfo(AdFormat::Interstitial));
    m->_interstitialAd = true;
    m->attachStandingHandlers();
  };
  events.loadFailed = [](const std::string& error) {
    log::error("Interstitial ad failed to load an ad with error : " + error);
  };
  network().setEvents(AdFormat::Interstitial, events);
  network().load(AdFormat::Interstitial, adUnitId());
}

void AppInterstitialAdManager_Admob::attachStandingHandlers() {
  sdk::AdEvents events;
  events.paid = [](const sdk::AdImpression& i) { DirectInterstitialRevenuePaid(adUnitId(), i); };
  events.clicked = [] { log::info("Interstitial admob was clicked."); };
  events.displayed = [] { log::info("Interstitial admob full screen content opened."); };
  events.hidden = [] { log::info("Interstitial admob full screen content closed."); };
  events.displayFailed = [](const std::string& error) {
    log::error("Interstitial admob failed to open full screen content with error : " + error);
  };
  network().setEvents(AdFormat::Interstitial, events);
}

// The request's own handlers run alongside the standing ones.
void AppInterstitialAdManager_Admob::attachRequestHandlers(const Callback& OnClose, const Callback& SuccessEvent,
                                                           const Callback& FailEvent) {
  engine::Ref<AppInterstitialAdManager_Admob> self(this);
  sdk::AdEvents events;
  events.paid = [](const sdk::AdImpression& i) { DirectInterstitialRevenuePaid(adUnitId(), i); };
  events.clicked = [] { log::info("Interstitial admob was clicked."); };
  // OnClose is captured by value because the ad closes after ShowInterstitial has returned.
  // isShowing is cleared first, so the callback already sees the ad as gone. The manager is looked
  // up again afterwards because OnClose may have destroyed it.
  events.hidden = [self, OnClose] {
    log::info("Interstitial admob full screen content closed.");
    log::info("Interstitial Admob ad full screen content closed.");
    if (auto* m = self.get()) m->isShowing = false;
    Invoke(OnClose);
    if (auto* m = self.get()) m->LoadAd();
  };
  // SuccessEvent runs when the ad opens, not when it closes.
  events.displayed = [SuccessEvent] {
    log::info("Interstitial admob full screen content opened.");
    log::error("Interstitial Admob ad full screen content opened.");
    Invoke(SuccessEvent);
  };
  events.displayFailed = [self, FailEvent](const std::string& error) {
    log::error("Interstitial admob failed to open full screen content with error : " + error);
    log::error("Interstitial Admob ad fail.");
    if (auto* m = self.get()) m->isShowing = false;
    Invoke(FailEvent);
  };
  network().setEvents(AdFormat::Interstitial, events);
}

void AppInterstitialAdManager_Admob::ShowInterstitial(const Callback& OnClose, const Callback& SuccessEvent,
                                                      const Callback& FailEvent) {
  // The callbacks invoked directly below run inside this try too, so a std::exception from one of
  // them is recorded and does not reach the caller.
  try {
    auto* ads = AdvertisementManager::Existing();
    // Without a mediation manager the main-scene gate is skipped and the remote switch alone
    // decides. A refused request runs neither SuccessEvent nor FailEvent.
    if ((ads && !ads->IsShowIdleAds()) || !core::remoteValues().isShowAds) {
      Invoke(OnClose);
      return;
    }
    // The flag remembers the loaded event, while isReady asks the network at this moment. Both
    // must hold, otherwise the request falls through to the reload.
    if (_interstitialAd && network().isReady(AdFormat::Interstitial)) {
      isShowing = true;
      network().show(AdFormat::Interstitial);
      attachRequestHandlers(OnClose, SuccessEvent, FailEvent);
      return;
    }
    log::error("Interstitial Admob ad is not ready yet.");
    LoadAd();
    Invoke(FailEvent);
    Invoke(OnClose);
  } catch (const std::exception& e) {
    sdk::crashReporter().recordException(typeid(e).name(), e.what());
    sdk::crashReporter().log("Exception occurred in AdmobInterstitialAd_show 100%");
  }
}

}  // namespace mb
