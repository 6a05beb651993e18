#include "menus/popup_screen.h"

#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "menus/popup_notification.h"
#include "platform/store/log.h"
#include "startup/player_data.h"

namespace mb {

void PopupScreen::awake() {
  if (Instance && Instance != this) {
    engine().destroy(object());
    return;
  }
  Instance = this;
}

void PopupScreen::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The banner rule around popups: the rectangle banner replaces the mediation banner while one is open.
void PopupScreen::ShowPopupBanners() {
  AppBannerRectangleAdManager::Instance().ShowBannerRectangle();
  log::error("show rectangle ");
  AdvertisementManager::Instance().HideBanner();
}

void PopupScreen::ShowNotification(const std::string& title, const std::string& message) {
  ShowPopupBanners();
  if (!popupNotification) return;
  popupNotification->object().setActive(true);
  popupNotification->ShowNoti(title, message);
}

void PopupScreen::OnReviewFeedBackBtnClick() {
  if (PlayerData::Instance().gameData.isRate) return;
  ShowPopupBanners();
  if (PopupRate) PopupRate->setActive(true);
}

}  // namespace mb
