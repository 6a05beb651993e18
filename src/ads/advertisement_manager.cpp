#include "ads/advertisement_manager.h"

namespace mb {

void AdvertisementManager::init() {}

void AdvertisementManager::ShowInterstitial(const Callback& OnClose, const Callback&, const Callback&) {
  if (OnClose) OnClose();
}

void AdvertisementManager::ShowRewardedVideo(const Callback&, const Callback& failEvent) {
  if (failEvent) failEvent();
}

void AdvertisementManager::ShowBanner() {}

void AdvertisementManager::HideBanner() {}

}  // namespace mb
