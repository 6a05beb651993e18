// RemoteConfig: the values the operator steers remotely, as process-wide statics that every reader
// can use from the first frame. No remote configuration client is wired in yet, so the defaults stay
// in force for the whole run. The content server's address defaults to the deployment setting
// "content_base_url"; the more-games page to "more_games_url".
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace mb {

class RemoteConfig : public engine::Component {
 public:
  static inline RemoteConfig* Instance = nullptr;

  static inline bool isShowAds = true;
  static inline bool isShowOpenAds = true;
  static inline bool isShowNativeOverlay = true;
  static inline bool KBM_is_Show_Collapse = true;
  static inline float forceAdsCountdown = 50;
  static inline float inactivityThreshold = 15;
  static inline std::string urldownload;
  static inline std::string urlMoreGame;
  static inline int index_ads_move = 0;

  // Fills the defaults that come from the deployment settings. The remote fetch starts here once a
  // remote configuration client is wired in.
  void Init();

 protected:
  void awake() override;
  void onDestroy() override;
};

}  // namespace mb
