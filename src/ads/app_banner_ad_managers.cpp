/*
 * Takes the direct network's rectangle banner from load to display. LoadAndShowBanner replaces the
 * old view, attaches the handlers and starts a load whose result stays hidden until
 * ShowBannerRectangle reveals it. The bannerView flag guards showing, hiding, destroying and
 * retrying, so without a view those steps do nothing. A failed load schedules another
 * LoadAndShowBanner.
 */
#include "ads/app_banner_ad_managers.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "ads/ad_revenue.h"
#include "ads/advertisement_manager.h"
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

// The exception arrives by reference, so typeid names the type really thrown and not
// std::exception. A null line records it without a log entry.
void reportCrash(const std::exception& e, const char* line) {
  sdk::crashReporter().recordException(typeid(e).name(), e.what());
  if (line) sdk::crashReporter().log(line);
}

}  // namespace

std::string AppBannerRectangleAdManager::adUnitId() {
  return store::settings().get("direct_rectangle_banner_ad_unit_id");
}

void AppBannerRectangleAdManager::CreateBannerView() {
  DestroyBannerView();
  // Set before any ad has loaded: the flag says that a view exists, not that an ad is ready.
  bannerView = true;
}

void AppBannerRectangleAdManager::DestroyBannerView() {
  if (!bannerView) return;
  network().destroy(AdFormat::Rectangle);
  bannerView = false;
}

void AppBannerRectangleAdManager::LoadAndShowBanner() {
  try {
    if (!core::remoteValues().isShowAds) {
      HideBannerRectangle();
      return;
    }
    CreateBannerView();
    attachHandlers();
    network().load(AdFormat::Rectangle, adUnitId(), {{"collapsible", "bottom"}});
    network().hide(AdFormat::Rectangle);
  } catch (const std::exception& e) {
    reportCrash(e, "Exception occurred in LoadAndShowBanner_Rectangle");
  }
}

void AppBannerRectangleAdManager::attachHandlers() {
  engine::Ref<AppBannerRectangleAdManager> self(this);
  sdk::AdEvents events;
  events.loaded = [self] {
    log::info("Banner view loaded an ad with response : " + network().responseInfo(AdFormat::Rectangle));
    if (auto* m = self.get()) m->retryAttempt = 0;
  };
  events.loadFailed = [self](const std::string& error) {
    log::error("Banner view rectangle failed to load an ad with error : " + error);
    if (auto* m = self.get()) m->retryLater();
  };
  events.paid = [](const sdk::AdImpression& i) { RectangleRevenuePaid(adUnitId(), i); };
  network().setEvents(AdFormat::Rectangle, events);
}

// A failing network is asked again after a growing pause, never in a tight loop.
void AppBannerRectangleAdManager::retryLater() {
  // Raised before the shift, so the first failure waits 1 << 1 = 2 s and the third 1 << 3 = 8 s;
  // from the sixth on the cap holds the pause at 64 s.
  ++retryAttempt;
  engine::Ref<AppBannerRectangleAdManager> self(this);
  float delay = static_cast<float>(1 << std::min(kMaxBackoffExponent, retryAttempt));
  tween::Tweens::of(engine()).delayedCall(object(), delay, [self] {
    // DestroyBannerView may have run during the pause; the retry then ends here.
    if (auto* m = self.get(); m && m->bannerView) m->LoadAndShowBanner();
  });
}

void AppBannerRectangleAdManager::ShowBannerRectangle() {
  try {
    if (!core::remoteValues().isShowAds || !bannerView) return;
    network().show(AdFormat::Rectangle);
    // Comes after show, so if show throws, the mediation banner is left as it was.
    AdvertisementManager::Instance().HideBanner();
  } catch (const std::exception& e) {
    reportCrash(e, nullptr);
  }
}

void AppBannerRectangleAdManager::HideBannerRectangle() {
  try {
    if (bannerView) network().hide(AdFormat::Rectangle);
  } catch (const std::exception& e) {
    reportCrash(e, "Exception occurred in HideBannerRectangle");
  }
}

}  // namespace mb
