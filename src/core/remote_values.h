// The values the operator steers remotely, with their compiled-in defaults, readable from the first
// frame. RemoteConfig (services) fills them and names them as its own statics; the ads, below it, read
// them here. Main thread only.
#pragma once

#include <string>

namespace mb::core {

struct RemoteValues {
  bool isShowAds = true;
  bool isShowOpenAds = true;
  bool isShowNativeOverlay = true;
  bool KBM_is_Show_Collapse = true;
  float forceAdsCountdown = 50;
  float inactivityThreshold = 15;
  std::string urldownload;
  std::string urlMoreGame;
  int index_ads_move = 0;
};

inline RemoteValues& remoteValues() {
  static RemoteValues values;
  return values;
}

// Puts `values` (the compiled-in defaults unless given) in place of the remote values for its lifetime,
// then the ones before: a run, or a test, that fetches remote configuration leaves no values behind.
class RemoteValuesScope {
 public:
  explicit RemoteValuesScope(const RemoteValues& values = {}) : previous_(remoteValues()) { remoteValues() = values; }
  ~RemoteValuesScope() { remoteValues() = previous_; }
  RemoteValuesScope(const RemoteValuesScope&) = delete;
  RemoteValuesScope& operator=(const RemoteValuesScope&) = delete;

 private:
  RemoteValues previous_;
};

}  // namespace mb::core
