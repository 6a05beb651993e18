/*
 * Loads, renders and shows a native ad of the direct network as an overlay. The network's loaded
 * event sets _nativeOverlayAd; ShowAd needs that flag, picks a template, shows the ad and hides
 * the banners. isShowingAd turns repeated ShowAd calls into no-ops and lets HideAd act only after
 * a show. HideAd keeps the ad loaded, whereas DestroyAd gives it up.
 */
#include "ads/app_native_overlay_ad_manager.h"

#include "ads/ad_revenue.h"
#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "core/remote_values.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/log.h"
#include "platform/store/settings.h"

namespace mb {

namespace {

using sdk::AdFormat;

sdk::AdNetwork& network() { return sdk::direct(); }

void render(sdk::NativeTemplate templateId) {
  log::info("Rendering Native Overlay ad.");
  sdk::NativeStyle style;
  style.templateId = templateId;
  network().render(style);
}

}  // namespace

std::string AppNativeOverlayAdManager::adUnitId() {
  return store::settings().get("direct_native_overlay_ad_unit_id");
}

// A second overlay stays alive but unregistered.
void AppNativeOverlayAdManager::awake() {
  if (!claim()) log::error("Bug: " + object().name());
  // Runs for a duplicate as well, so that one also survives scene loads.
  engine().keepAcrossLoads(object());
}

void AppNativeOverlayAdManager::DestroyAd() {
  if (!_nativeOverlayAd) return;
  log::info("Destroying native overlay ad.");
  network().destroy(AdFormat::NativeOverlay);
  _nativeOverlayAd = false;
}

void AppNativeOverlayAdManager::LoadAd() {
  DestroyAd();
  log::info("Loading native overlay ad.");
  engine::Ref<AppNativeOverlayAdManager> self(this);
  sdk::AdEvents events;
  events.loaded = [self] {
    log::info("Native Overlay ad loaded with response : " + network().responseInfo(AdFormat::NativeOverlay));
    // The overlay may be gone by the time the network answers, so the reference is checked before
    // the flag is set.
    if (auto* m = self.get()) m->_nativeOverlayAd = true;
  };
  events.loadFailed = [](const std::string& error) {
    log::error("Native Overlay ad failed to load an ad with error: " + error);
  };
  events.paid = [](const sdk::AdImpression& i) { NativeOverlayRevenuePaid(adUnitId(), &i); };
  events.displayed = [] { log::info("Native Overlay ad impression recorded"); };
  events.clicked = [] { log::info("Native Overlay ad clicked"); };
  network().setEvents(AdFormat::NativeOverlay, events);
  network().load(AdFormat::NativeOverlay, adUnitId(), {{"media_aspect_ratio", "any"}, {"ad_choices", "top_right"}});
}

void AppNativeOverlayAdManager::ShowAd(bool isSmall, bool isMedium) {
  if (isShowingAd || !core::remoteValues().isShowAds || !core::remoteValues().isShowNativeOverlay) return;
  log::info("Check Showing Native Overlay ad.");
  if (!_nativeOverlayAd) {
    log::error("No available native overlay ad.");
    // The loaded event does not show the ad by itself; the caller has to call ShowAd again.
    LoadAd();
    return;
  }
  log::info("Showing Native Overlay ad.");
  // With both arguments true the small template is rendered last; with both false the ad is shown
  // without a new render.
  if (isMedium) RenderAdMedium();
  if (isSmall) RenderAdSmall();
  network().show(AdFormat::NativeOverlay);
  // Set only past the early returns, so a call that found no ad leaves the next one free to try
  // again.
  isShowingAd = true;
  AdvertisementManager::Instance().HideBanner();
  AppBannerCollapseAdManager::Instance();
  AppBannerRectangleAdManager::Instance().HideBannerRectangle();
}

void AppNativeOverlayAdManager::HideAd() {
  if (!isShowingAd) return;
  log::info("Check Hiding Native Overlay ad.");
  if (!_nativeOverlayAd) return;
  log::info("Hiding Native Overlay ad.");
  network().hide(AdFormat::NativeOverlay);
  // _nativeOverlayAd stays set, so a later ShowAd can use the same ad without a load.
  isShowingAd = false;
}

void AppNativeOverlayAdManager::RenderAdMedium() {
  if (_nativeOverlayAd) render(sdk::NativeTemplate::Medium);
}

void AppNativeOverlayAdManager::RenderAdSmall() {
  if (_nativeOverlayAd) render(sdk::NativeTemplate::Small);
}

}  // namespace mb
