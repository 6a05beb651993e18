/*
 * Swaps two ad banners as popups open and close; a popup that calls the first function on opening
 * calls the second to swap them back.
 */
#include "storage/popup_banners.h"

#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "platform/store/log.h"

namespace mb {

void BannersForOpenPopup() {
  AppBannerRectangleAdManager::Instance().ShowBannerRectangle();
  log::error("show rectangle ");
  AdvertisementManager::Instance().HideBanner();
}

void BannersForClosedPopup() {
  AppBannerRectangleAdManager::Instance().HideBannerRectangle();
  AdvertisementManager::Instance().ShowBanner();
}

}  // namespace mb
