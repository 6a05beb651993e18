/*
 * Offers a rewarded video for coins and closes on request. The credit is handed to coin_credit
 * from the video's success callback, so it does not depend on the popup still being there.
 */
#include "rewards/popup_out_of_coin.h"

#include "ads/advertisement_manager.h"
#include "core/coin_fly_in.h"
#include "core/notices.h"
#include "platform/engine/engine.h"
#include "platform/store/log.h"
#include "rewards/coin_credit.h"
#include "storage/popup_banners.h"

namespace mb {

void PopupOutOfCoin::onEnable() { log::info("PopupOutOfCoin opened"); }

void PopupOutOfCoin::OnWatchAdsBtnClick() {
  if (!core::reachableOrNotice()) return;
  engine::Ref<PopupOutOfCoin> self(this);
  AdvertisementManager::Instance().ShowRewardedVideo(
      [self] {
        PopupOutOfCoin* popup = self.get();
        core::CoinFlyIn* flyIn = core::coinFlyIn();
        const float delay = flyIn ? flyIn->SpawnCoin(kBurstCoins, popup ? popup->WatchAdsBtn : nullptr) : 0.f;
        log::error("SuccessEventWatchAds");
        // Uses the current engine since the popup may be null here; without a fly-in the delay is
        // 0.
        coincredit::CreditAfter(engine::Engine::current(), kRewardCoins, delay);
      },
      [] { log::error("FailedEventWatchAds"); });
}

void PopupOutOfCoin::OnCloseBtnClick() {
  BannersForClosedPopup();
  object().setActive(false);
}

}  // namespace mb
