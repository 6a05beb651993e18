#include "rewards/popup_out_of_coin.h"

#include "ads/advertisement_manager.h"
#include "localization/custom_localization.h"
#include "menus/popup_screen.h"
#include "platform/net/reachability.h"
#include "platform/store/log.h"
#include "startup/main_use_info.h"
#include "storage/popup_banners.h"

namespace mb {

void PopupOutOfCoin::onEnable() { log::info("PopupOutOfCoin opened"); }

void PopupOutOfCoin::OnWatchAdsBtnClick() {
  if (!net::networkReachable()) {
    if (PopupScreen* hub = PopupScreen::Instance)
      hub->ShowNotification(CustomLocalization::Get("no_connection_title").value_or(""),
                            CustomLocalization::Get("no_connection").value_or(""));
    return;
  }
  AdvertisementManager::Instance().ShowRewardedVideo(
      [] {
        log::error("SuccessEventWatchAds");
        MainUseInfo& wallet = MainUseInfo::Instance();
        wallet.Coins(wallet.Coins() + kRewardCoins);
      },
      [] { log::error("FailedEventWatchAds"); });
}

void PopupOutOfCoin::OnCloseBtnClick() {
  BannersForClosedPopup();
  object().setActive(false);
}

}  // namespace mb
