// PopupOutOfCoin: the out-of-coin offer of the main scene, opened by the hub's coin button and by the
// save popup when the balance is short of a save. Its watch-a-video button asks for a rewarded video
// worth 20 coins; without a network it shows the no-connection notice instead. Each opening is logged
// ("PopupOutOfCoin opened"). A reward's coins fly from the button to the hub's counter and are credited
// as they land (coin_credit.h).
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace mb {

class PopupOutOfCoin : public engine::Component {
 public:
  static constexpr int kRewardCoins = 20;
  static constexpr int kBurstCoins = 5;

  engine::Ref<engine::SceneObject> WatchAdsBtn;  // where the reward's coins start

  void OnWatchAdsBtnClick();
  // Restores the banners and closes; the popup stays open after a reward so the user can watch again.
  void OnCloseBtnClick();

 protected:
  void onEnable() override;
};

}  // namespace mb
