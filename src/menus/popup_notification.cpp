#include "menus/popup_notification.h"

#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "platform/engine/object.h"

namespace mb {

void PopupNotification::ShowNoti(const std::string& title, const std::string& message) {
  if (TitleTxt) TitleTxt->setText(title);
  if (MessageTxt) MessageTxt->setText(message);
}

void PopupNotification::OnCloseBtnClick() {
  AdvertisementManager::Instance().ShowBanner();
  AppBannerRectangleAdManager::Instance().HideBannerRectangle();
  object().setActive(false);
}

}  // namespace mb
