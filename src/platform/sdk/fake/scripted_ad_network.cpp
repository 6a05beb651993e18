/*
 * Plays an ad network from a script: load(), show() and close() change the format's slot at once,
 * and the outcome reaches the registered handlers later through post_. load() and destroy() raise
 * the slot's generation, which lets a queued load result notice that it is stale. Handlers are
 * looked up when the posted work runs, so setEvents() also affects outcomes already queued.
 */
#include "platform/sdk/fake/scripted_ad_network.h"

namespace mb::sdk {

bool ScriptedAdNetwork::fullScreen(AdFormat format) {
  return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::AppOpen;
}

bool ScriptedAdNetwork::onScreen(AdFormat format) const {
  const auto& s = slot(format);
  // A full-screen show() spends ready, so a separate flag tells that the ad is up; a banner stays
  // ready while shown.
  return fullScreen(format) ? s.onScreen : s.visible && s.ready;
}

void ScriptedAdNetwork::initialize(std::function<void()> done) {
  post_([this, done = std::move(done)] {
    initialized_ = true;
    if (done) done();
  });
}

void ScriptedAdNetwork::load(AdFormat format, const std::string& adUnitId, const Extras& extras) {
  auto& s = slot(format);
  s.ready = false;
  s.onScreen = false;
  ++s.loads;
  s.adUnitId = adUnitId;
  s.extras = extras;
  uint64_t generation = ++s.generation;
  // Taken now, so a later setFill() affects the next load and not this one.
  bool fills = s.fills;
  post_([this, format, generation, fills] {
    auto& s = slot(format);
    // Two loads in a row take generations 1 and 2; the first result then finds 2 and returns, so
    // only the second is reported.
    if (s.generation != generation) return;
    s.ready = fills;
    auto e = s.events;
    if (fills && e.loaded) e.loaded();
    if (!fills && e.loadFailed) e.loadFailed("no fill");
  });
}

void ScriptedAdNetwork::show(AdFormat format) {
  auto& s = slot(format);
  ++s.shows;
  if (!fullScreen(format)) s.visible = true;
  // A scripted failure is used up by one show(), even when the ad was not ready anyway.
  bool fails = !s.ready || s.failNextShow;
  s.failNextShow = false;
  if (!fails) {
    s.onScreen = true;
    if (fullScreen(format)) s.ready = false;
  }
  post_([this, format, fails] {
    auto e = slot(format).events;
    if (fails && e.displayFailed) e.displayFailed("the ad could not be shown");
    if (!fails && e.displayed) e.displayed();
  });
}

void ScriptedAdNetwork::destroy(AdFormat format) {
  auto& s = slot(format);
  s.ready = false;
  s.onScreen = s.visible = false;
  ++s.generation;
}

void ScriptedAdNetwork::close(AdFormat format) {
  slot(format).onScreen = false;
  post_([this, format] {
    if (auto hidden = slot(format).events.hidden) hidden();
  });
}

void ScriptedAdNetwork::grantReward() {
  post_([this] {
    if (auto rewarded = slot(AdFormat::Rewarded).events.rewarded) rewarded();
  });
}

void ScriptedAdNetwork::click(AdFormat format) {
  post_([this, format] {
    if (auto clicked = slot(format).events.clicked) clicked();
  });
}

void ScriptedAdNetwork::pay(AdFormat format, AdImpression impression) {
  post_([this, format, impression = std::move(impression)] {
    if (auto paid = slot(format).events.paid) paid(impression);
  });
}

void ScriptedAdNetwork::raiseAppState(AppState state) {
  post_([this, state] {
    if (appState_) appState_(state);
  });
}

std::string ScriptedAdNetwork::responseInfo(AdFormat format) const {
  return "scripted " + std::string(formatKey(format)) + (slot(format).ready ? " (loaded)" : "");
}

}  // namespace mb::sdk
