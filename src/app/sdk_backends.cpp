/*
 * Builds the ad, configuration and reporting services from the settings and hands them out as one
 * set of raw pointers. Both ad networks come from the same factory, which gives the direct one its
 * own name and layer. Their callbacks post work to the engine's main queue. The reporting services
 * all write below the app data folder.
 */
#include "app/sdk_backends.h"

#include <cstdlib>

#include "platform/os/url_opener.h"
#include "platform/render/picture.h"
#include "platform/sdk/http/http_remote_config.h"
#include "platform/sdk/jsonl/jsonl_sinks.h"
#include "platform/sdk/null/null_ad_network.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/settings.h"

namespace mb::app {

namespace {

// The whole text must be a number from 0 to 600: "7.5" is taken, while "5s" stops at the "s" and
// falls back to 5. The negated range test also refuses NaN, for which every comparison is false.
double rewardedSeconds() {
  std::string text = store::settings().get("house_rewarded_seconds", "5");
  char* end = nullptr;
  double seconds = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !(seconds >= 0 && seconds <= 600)) {
    log::warning("house_rewarded_seconds \"" + text + "\" is not a number of seconds; using 5");
    return 5;
  }
  return seconds;
}

// Passed to the house networks as their decoder; a picture that cannot be decoded is logged and
// comes back as null.
ui::PictureRef decodePicture(const std::string& bytes) {
  auto picture = render::decodePictureBytes(bytes);
  if (!picture) {
    log::warning(picture.error());
    return nullptr;
  }
  return std::move(picture).value();
}

// The mediation network, or with `direct` the direct network on a layer of its own above it.
std::unique_ptr<sdk::AdNetwork> houseNetwork(engine::Engine& engine, net::HttpClient& http, bool direct) {
  const auto& settings = store::settings();
  std::string backend = settings.get("ads_backend", "house");
  // Captures the engine by reference, so the engine must outlive whichever network keeps this
  // function.
  auto post = [&engine](std::function<void()> work) { engine.mainQueue().post(std::move(work)); };
  if (backend == "none") return std::make_unique<sdk::NullAdNetwork>(post);
  if (backend != "house") log::warning("ads_backend \"" + backend + "\" is unknown; using house ads");
  sdk::HouseAdConfig config;
  config.baseUrl = settings.get("houseads_url", "http://127.0.0.1:8787/houseads/");
  // Ends the base address in exactly the slash that relative paths need: ".../houseads" becomes
  // ".../houseads/". An empty address stays empty.
  if (!config.baseUrl.empty() && config.baseUrl.back() != '/') config.baseUrl += '/';
  config.rewardedSeconds = rewardedSeconds();
  config.storePagePrefix = settings.get("store_page_url_prefix");
  if (direct) {
    // Separate names and a sort order one higher keep the two networks apart and put the direct
    // one on top.
    config.networkName = config.overlayName = "HouseAdsDirect";
    config.sortOrder += 1;
  }
  return std::make_unique<sdk::HouseAdNetwork>(
      sdk::HouseAdServices{engine, http, decodePicture, [](const std::string& url) { os::openUrl(url); }}, config);
}

}  // namespace

SdkBackends::SdkBackends(engine::Engine& engine, net::HttpClient& http) {
  auto folder = store::files::dataDir();
  auto post = [&engine](std::function<void()> work) { engine.mainQueue().post(std::move(work)); };
  mediation_ = houseNetwork(engine, http, false);
  direct_ = houseNetwork(engine, http, true);
  // A non-owning view into direct_; null when the setting chose the network without ads, and
  // windowVisible() then does nothing.
  houseDirect_ = dynamic_cast<sdk::HouseAdNetwork*>(direct_.get());
  remoteConfig_ = std::make_unique<sdk::HttpRemoteConfig>(
      http, post, sdk::HttpRemoteConfigOptions{store::settings().get("remote_config_url"), 5, 60, {}});
  analytics_ = std::make_unique<sdk::JsonlAnalytics>(folder);
  attribution_ = std::make_unique<sdk::JsonlAttribution>(folder);
  appEvents_ = std::make_unique<sdk::JsonlAppEvents>(folder);
  crashReporter_ = std::make_unique<sdk::JsonlCrashReporter>(folder);
}

SdkBackends::~SdkBackends() = default;

// The pointers stay owned by this object, so the returned set must not be used after it is gone.
sdk::SdkServices SdkBackends::services() const {
  return {mediation_.get(),   direct_.get(),     remoteConfig_.get(),  analytics_.get(),
          attribution_.get(), appEvents_.get(), crashReporter_.get()};
}

void SdkBackends::windowVisible(bool visible) {
  if (houseDirect_) houseDirect_->raiseAppState(visible ? sdk::AppState::Foreground : sdk::AppState::Background);
}

}  // namespace mb::app
