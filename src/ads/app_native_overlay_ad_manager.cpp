#include "ads/app_native_overlay_ad_manager.h"

#include "platform/store/log.h"

namespace mb {

// A second overlay stays alive but unregistered.
void AppNativeOverlayAdManager::awake() {
  if (Instance && Instance != this)
    log::error("Bug: " + object().name());
  else
    Instance = this;
  engine().keepAcrossLoads(object());
}

void AppNativeOverlayAdManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace mb
