// RemoteConfig: the values the operator steers remotely, as process-wide statics with compiled-in
// defaults that every reader can use from the first frame. Its creation starts one chain per component:
// dependency check, defaults sent to the client, fetch, activation, then GetData copies the values in
// and restarts the ad managers that depend on them. Without a successful fetch the defaults stay.
//
// The content server's address defaults to the deployment setting "content_base_url", the more-games
// page to "more_games_url". Remote addresses are used only when they are web addresses (the more-games
// page may also use the store scheme of the setting "store_url_scheme"); otherwise the value in force
// stays and a warning is logged.
//
// Threading: the dependency result and the defaults step run on whichever thread the client completes
// its check on; every later step runs on the main thread, which owns the statics.
#pragma once

#include <string>

#include "core/remote_values.h"
#include "core/unique_component.h"
#include "platform/engine/engine.h"
#include "platform/sdk/remote_config_client.h"

namespace mb {

class RemoteConfig : public UniqueComponent<RemoteConfig, OnDuplicate::DestroyComponent> {
 public:
  // The shared values (core::remoteValues()), under the names the app knows them by.
  static inline bool& isShowAds = core::remoteValues().isShowAds;
  static inline bool& isShowOpenAds = core::remoteValues().isShowOpenAds;
  static inline bool& isShowNativeOverlay = core::remoteValues().isShowNativeOverlay;
  static inline bool& KBM_is_Show_Collapse = core::remoteValues().KBM_is_Show_Collapse;
  static inline float& forceAdsCountdown = core::remoteValues().forceAdsCountdown;
  static inline float& inactivityThreshold = core::remoteValues().inactivityThreshold;
  static inline std::string& urldownload = core::remoteValues().urldownload;
  static inline std::string& urlMoreGame = core::remoteValues().urlMoreGame;
  static inline int& index_ads_move = core::remoteValues().index_ads_move;

  // Fills the defaults that come from the deployment settings and starts the chain.
  void Init();
  // Fetches with no cache expiration; FetchComplete follows on the main thread.
  void FetchDataAsync();
  // Copies the activated values into the statics and restarts the ad managers.
  void GetData();

 protected:
  void awake() override;

 private:
  static void OnDependencies(sdk::DependencyStatus status, engine::Ref<RemoteConfig> self, engine::MainQueue& queue);
  static sdk::ConfigDefaults CompiledDefaults();
  void OnDefaultsSet();
  void FetchComplete(sdk::TaskState state);
};

// True for an http or https address with a host, or one of `otherScheme` when that is not empty.
bool IsAllowedAddress(const std::string& url, const std::string& otherScheme = "");

}  // namespace mb
