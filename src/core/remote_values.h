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

}  // namespace mb::core
