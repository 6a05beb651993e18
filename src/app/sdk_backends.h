// The outside services of the ad, configuration and reporting code, chosen from the settings, for the
// program to install for the run (services()): "ads_backend" = "house" (house ads from "houseads_url", the default) or
// "none" (no ad ever fills), for the mediation network and the direct network alike (two house-ad
// networks on their own top layers); remote configuration from "remote_config_url"; the analytics,
// attribution, app-events and crash-report logs in the app data folder.
//
// Main thread only. Construct after the engine and the HTTP client, so it goes before them; the scope
// that installs them ends before it goes.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/sdk/house/house_ad_network.h"
#include "platform/sdk/sdk_services.h"

namespace mb::app {

class SdkBackends {
 public:
  SdkBackends(engine::Engine& engine, net::HttpClient& http);
  ~SdkBackends();
  sdk::SdkServices services() const;
  // The window was minimised or hidden (false) or came back (true): the direct network's app state.
  void windowVisible(bool visible);
  SdkBackends(const SdkBackends&) = delete;
  SdkBackends& operator=(const SdkBackends&) = delete;

 private:
  std::unique_ptr<sdk::AdNetwork> mediation_;
  std::unique_ptr<sdk::AdNetwork> direct_;
  sdk::HouseAdNetwork* houseDirect_ = nullptr;
  std::unique_ptr<sdk::RemoteConfigClient> remoteConfig_;
  std::unique_ptr<sdk::Analytics> analytics_;
  std::unique_ptr<sdk::Attribution> attribution_;
  std::unique_ptr<sdk::AppEvents> appEvents_;
  std::unique_ptr<sdk::CrashReporter> crashReporter_;
};

}  // namespace mb::app
