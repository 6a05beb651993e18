/*
 * Loads an ad in two steps, first the shared index and then the picture of the format's entry, and
 * keeps the result in that format's slot until it is shown. The slot's generation ties each answer
 * to the load that asked for it, so answers overtaken by a newer load() or a destroy() are
 * dropped. Full-screen ads are used up by one show, while banners remember the wish to be visible
 * and can be hidden and shown again. Events go out through later(), so handlers do not run inside
 * the call that caused them, and the shared alive_ flag stops queued work once the network is
 * gone.
 */
#include "platform/sdk/house/house_ad_network.h"

#include <cmath>

#include "platform/sdk/house/house_ad_overlay.h"
#include "platform/store/log.h"

namespace mb::sdk {

namespace {

bool isFullScreen(AdFormat format) {
  return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::AppOpen;
}

// Banner sizes in canvas units (the canvas is 1080 x 1920).
Vec2 bannerSize(AdFormat format) {
  switch (format) {
    case AdFormat::Rectangle: return {228, 190};  // below the lowest popup button (200 from the bottom)
    default: return {576, 90};  // clear of the soundboard's bottom controls
  }
}

}  // namespace

std::string overlayNameOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "HouseAdInterstitial";
    case AdFormat::Rewarded: return "HouseAdRewarded";
    case AdFormat::Banner: return "HouseAdBanner";
    case AdFormat::AppOpen: return "HouseAdAppOpen";
    case AdFormat::Rectangle: return "HouseAdRectangle";
    case AdFormat::Collapsible: return "HouseAdCollapsible";
    case AdFormat::NativeOverlay: return "HouseAdNative";
  }
  return "HouseAd";
}

HouseAdNetwork::HouseAdNetwork(HouseAdServices services, HouseAdConfig config)
    : services_(std::move(services)), config_(std::move(config)) {}

HouseAdNetwork::~HouseAdNetwork() {
  *alive_ = false;
  // The flag is cleared first, so callbacks still held by the queue, the HTTP client or an overlay
  // return before using this object.
  for (auto& s : slots_) removeOverlay(s);
}

void HouseAdNetwork::later(std::function<void()> work) {
  // The flag is captured by shared pointer because the queued work can outlive the network that
  // owns it.
  services_.engine.mainQueue().post([alive = alive_, work = std::move(work)] {
    if (*alive) work();
  });
}

void HouseAdNetwork::initialize(std::function<void()> done) {
  // Both arguments are ignored: initialization completes even when the index could not be read,
  // and a later load() tries again.
  withIndex([this, done = std::move(done)](const HouseAdIndex*, const std::string&) {
    if (done) later(done);
  });
}

void HouseAdNetwork::setEvents(AdFormat format, AdEvents events) { slot(format).events = std::move(events); }

// Hands the index to `next` at once when it is cached; otherwise queues it behind a single
// request. A failure is not cached, so the next call after it fetches again.
void HouseAdNetwork::withIndex(std::function<void(const HouseAdIndex*, const std::string&)> next) {
  if (index_) return next(&*index_, "");
  indexWaiters_.push_back(std::move(next));
  // Only the first waiter starts the request; the others share its answer.
  if (indexWaiters_.size() > 1) return;
  services_.http.get(config_.baseUrl + "index.json", [this, alive = alive_](net::HttpResponse response) {
    if (!*alive) return;
    std::string error;
    if (!response.ok()) {
      error = "house-ad index: " + response.error;
    } else if (auto parsed = parseHouseAdIndex(response.body)) {
      index_ = std::move(*parsed);
    } else {
      error = parsed.error();
    }
    if (!error.empty()) log::warning(error);
    // The list is emptied before the waiters run, so one that calls withIndex() again after a
    // failure starts a new request and does not change the vector being walked.
    auto waiters = std::move(indexWaiters_);
    indexWaiters_.clear();
    for (auto& waiter : waiters) waiter(index_ ? &*index_ : nullptr, error);
  });
}

void HouseAdNetwork::load(AdFormat format, const std::string& adUnitId, const Extras&) {
  auto& s = slot(format);
  if (!isFullScreen(format)) removeOverlay(s);  // a full-screen ad on screen stays until closed
  s.ad.reset();
  s.picture.reset();
  s.paid = false;
  s.adUnitId = adUnitId;
  // From here on, answers to earlier loads of this format no longer match and are ignored.
  uint64_t generation = ++s.generation;
  withIndex([this, format, generation](const HouseAdIndex* index, const std::string& error) {
    if (!index) return loadFailed(format, generation, error);
    fetchPicture(format, generation, *index);
  });
}

void HouseAdNetwork::fetchPicture(AdFormat format, uint64_t generation, const HouseAdIndex& index) {
  const HouseAd* found = index.find(format);
  if (!found) return loadFailed(format, generation, "no fill");
  HouseAd ad = *found;
  std::string url = config_.baseUrl + ad.file;
  // The ad is captured by value, so the completion does not depend on the index reference passed
  // in.
  services_.http.get(url, [this, alive = alive_, format, generation, ad, url](net::HttpResponse response) {
    if (!*alive) return;
    if (!response.ok()) return loadFailed(format, generation, url + ": " + response.error);
    auto picture = services_.decodePicture ? services_.decodePicture(response.body) : nullptr;
    if (!picture) return loadFailed(format, generation, url + ": not a picture");
    loaded(format, generation, ad, std::move(picture));
  });
}

void HouseAdNetwork::loadFailed(AdFormat format, uint64_t generation, const std::string& error) {
  // A failure of a superseded load is not reported; the newer load reports its own outcome.
  if (slot(format).generation != generation) return;
  later([this, format, error] {
    if (auto failed = slot(format).events.loadFailed) failed(error);
  });
}

void HouseAdNetwork::loaded(AdFormat format, uint64_t generation, HouseAd ad, ui::PictureRef picture) {
  auto& s = slot(format);
  if (s.generation != generation) return;
  s.ad = std::move(ad);
  s.picture = std::move(picture);
  later([this, format] {
    if (auto done = slot(format).events.loaded) done();
  });
  // Serves a show() that came before the load finished. It runs after the loaded event is queued,
  // so that event is posted ahead of the displayed one.
  if (!isFullScreen(format) && s.wantVisible) showBanner(format);
}

bool HouseAdNetwork::isReady(AdFormat format) const { return slot(format).ad.has_value(); }

void HouseAdNetwork::show(AdFormat format) {
  if (isFullScreen(format)) return showFullScreen(format);
  slot(format).wantVisible = true;
  showBanner(format);
}

void HouseAdNetwork::showFullScreen(AdFormat format) {
  auto& s = slot(format);
  // Also refuses while the format's previous ad is still on screen; an ad loaded meanwhile stays
  // ready for a later show().
  if (!s.ad || services_.engine.resolve(s.overlay)) {
    later([this, format] {
      if (auto failed = slot(format).events.displayFailed) failed("no ad loaded");
    });
    return;
  }
  HouseAd ad = *s.ad;
  // Clearing the slot makes isReady() false, so one load gives one show. The copy above still
  // supplies the package and revenue.
  s.ad.reset();
  OverlayActions actions;
  actions.clicked = [this, alive = alive_, format] {
    if (*alive) clicked(format);
  };
  actions.closed = [this, alive = alive_, format] {
    if (*alive) closed(format);
  };
  actions.rewardEarned = [this, alive = alive_] {
    if (!*alive) return;
    if (auto earned = slot(AdFormat::Rewarded).events.rewarded) earned();
  };
  // buildFullScreenAd() adds a countdown only for a positive time, so a configured 0 becomes 0.01
  // and the reward can still be earned.
  double countdown = format == AdFormat::Rewarded ? std::max(config_.rewardedSeconds, 0.01) : 0;
  s.overlay = buildFullScreenAd(root(), overlayNameOf(format), std::move(s.picture), countdown, std::move(actions)).handle();
  s.clickPackage = ad.package;
  later([this, format] {
    if (auto displayed = slot(format).events.displayed) displayed();
  });
  pay(format, ad);
}

void HouseAdNetwork::showBanner(AdFormat format) {
  auto& s = slot(format);
  // Not an error: wantVisible is already set, and loaded() calls this again once the ad arrives.
  if (!s.ad) return;
  if (format == AdFormat::NativeOverlay) removeOverlay(s);  // drawn afresh in the template last rendered
  // A banner hidden earlier still exists, so it is switched back on instead of being built again.
  if (auto* shown = services_.engine.resolve(s.overlay)) {
    shown->setActive(true);
  } else {
    OverlayActions actions;
    actions.clicked = [this, alive = alive_, format] {
      if (*alive) clicked(format);
    };
    s.overlay = format == AdFormat::NativeOverlay
                    ? buildNativeAd(root(), overlayNameOf(format), s.picture, s.ad->title, s.ad->tagline, style_,
                                    std::move(actions)).handle()
                    : buildBannerAd(root(), overlayNameOf(format), s.picture, bannerSize(format), std::move(actions)).handle();
    s.clickPackage = s.ad->package;
  }
  later([this, format] {
    if (auto displayed = slot(format).events.displayed) displayed();
  });
  // hide() and show() can alternate on one load without paying twice; load() clears the flag.
  if (!s.paid) {
    s.paid = true;
    pay(format, *s.ad);
  }
}

void HouseAdNetwork::hide(AdFormat format) {
  auto& s = slot(format);
  s.wantVisible = false;
  if (isFullScreen(format)) return;
  // The object is kept inactive so that the next show() can reuse it.
  if (auto* shown = services_.engine.resolve(s.overlay)) shown->setActive(false);
}

void HouseAdNetwork::destroy(AdFormat format) {
  auto& s = slot(format);
  // Makes the answer to a load still under way stale, so it cannot refill the slot.
  ++s.generation;
  s.ad.reset();
  s.picture.reset();
  s.wantVisible = false;
  if (!isFullScreen(format)) removeOverlay(s);
}

void HouseAdNetwork::removeOverlay(Slot& s) {
  // Without a current engine the method returns before it touches the scene.
  if (!engine::Engine::hasCurrent()) return;
  if (auto* shown = services_.engine.resolve(s.overlay)) services_.engine.destroy(*shown);
  s.overlay = {};
}

void HouseAdNetwork::closed(AdFormat format) {
  auto& s = slot(format);
  // removeOverlay() clears the handle, so a repeated close finds nothing and hidden is raised once
  // per overlay.
  if (!services_.engine.resolve(s.overlay)) return;
  removeOverlay(s);
  later([this, format] {
    if (auto hidden = slot(format).events.hidden) hidden();
  });
}

void HouseAdNetwork::clicked(AdFormat format) {
  // Read from the slot's own copy because a full-screen show has already cleared the ad, and a new
  // load may have replaced it.
  const auto& package = slot(format).clickPackage;
  if (!package.empty() && services_.openUrl) services_.openUrl(config_.storePagePrefix + package);
  later([this, format] {
    if (auto click = slot(format).events.clicked) click();
  });
}

void HouseAdNetwork::pay(AdFormat format, const HouseAd& ad) {
  if (!ad.revenue) return;
  // The impression is built now, so a load() before the event runs cannot change its ad unit id.
  later([this, format, paid = impression(format, ad)] {
    if (auto handler = slot(format).events.paid) handler(paid);
  });
}

// Requires ad.revenue to be set; pay() checks this before calling.
AdImpression HouseAdNetwork::impression(AdFormat format, const HouseAd& ad) const {
  AdImpression i;
  i.adUnitId = slot(format).adUnitId;
  i.format = std::string(formatLabel(format));
  i.networkName = config_.networkName;
  i.creativeId = ad.file;
  i.revenuePrecision = "estimated";
  i.revenue = *ad.revenue;
  // Rounded because the product may fall just beside a whole number: 0.004 dollars gives 4000
  // micros.
  i.valueMicros = std::llround(*ad.revenue * 1'000'000);
  i.currencyCode = "USD";
  i.precision = PrecisionType::Estimated;
  i.adSourceName = config_.networkName;
  return i;
}

engine::SceneObject& HouseAdNetwork::root() {
  return overlayRoot(services_.engine, config_.overlayName, config_.sortOrder);
}

std::string HouseAdNetwork::responseInfo(AdFormat format) const {
  const auto& s = slot(format);
  // A full-screen ad is cleared when shown, so this gives "{}" while it is on screen.
  if (!s.ad) return "{}";
  return "{\"network\": \"" + config_.networkName + "\", \"creative\": \"" + s.ad->file + "\"}";
}

void HouseAdNetwork::raiseAppState(AppState state) {
  later([this, state] {
    if (auto listener = appState_) listener(state);
  });
}

}  // namespace mb::sdk
