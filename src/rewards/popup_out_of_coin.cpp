#include "rewards/popup_out_of_coin.h"

#include "ads/advertisement_manager.h"
#include "localization/custom_localization.h"
#include "menus/popup_screen.h"
#include "platform/net/reachability.h"
#include "platform/engine/engine.h"
#include "platform/store/log.h"
#include "rewards/coin_credit.h"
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
  engine::Ref<PopupOutOfCoin> self(this);
  AdvertisementManager::Instance().ShowRewardedVideo(
      [self] {
        PopupOutOfCoin* popup = self.get();
        PopupScreen* hub = PopupScreen::Instance;
        const float delay = hub ? hub->SpawnCoin(kBurstCoins, popup ? popup->WatchAdsBtn : nullptr) : 0.f;
        log::error("SuccessEventWatchAds");
        coincredit::CreditAfter(engine::Engine::current(), kRewardCoins, delay);
      },
      [] { log::error("FailedEventWatchAds"); });
}

void PopupOutOfCoin::OnCloseBtnClick() {
  BannersForClosedPopup();
  object().setActive(false);
}

}  // namespace mb
