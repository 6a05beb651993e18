// PopupDailyBonus: the seven-day coin calendar of the main scene (day rules in daily_bonus_calendar.h).
// Each day one more DayButton becomes claimable; the user claims it by tapping it or by closing the
// popup, or triples it with a rewarded video. Coins fly to the hub's counter and are credited as they
// land (coin_credit.h), so a quit in between keeps them.
//
// Opened by the hub on entering the main scene when IsBonusDue, and by its daily-bonus button, which
// calls Init again (harmless). While today's bonus is taken, NextTimeTxt counts down to local midnight.
// After any claim the triple is gone, and it pays only for a day that is still claimable.
// Main thread only.
#pragma once

#include <array>

#include "core/unique_component.h"
#include "platform/engine/ref.h"
#include "platform/engine/time.h"
#include "platform/ui/label.h"
#include "rewards/day_button.h"

namespace mb {

class PopupDailyBonus : public UniqueComponent<PopupDailyBonus> {
 public:

  bool canClaimBonus = true;               // false while the countdown to the next day runs
  engine::Ref<engine::SceneObject> Bonus;    // the seven DayButtons in day order
  engine::Ref<engine::SceneObject> NextTimeObj;
  engine::Ref<ui::Label> NextTimeTxt;
  engine::Ref<engine::SceneObject> X3Coin;   // triples today's coins after a rewarded video
  DayLook Day7Active;                      // day 7's background once it is reached
  int _count = 0;                          // index of the current day

  static bool IsBonusDue(const engine::LocalDateTime& now);

  // Works out today's state and lays the buttons out.
  void Init();
  void InitButtonDay(const std::array<int, 7>& days);
  void OnX3CoinBtnClick() { ShowAdReward(); }
  // Claims today's bonus (the popup closes once the coins have landed), or just closes.
  void OnCloseBtnClick();
  // From a DayButton that was just claimed by a tap.
  void OnDayClaimed(int day);

 protected:
  void start() override { Init(); }
  void update() override;

 private:
  void ShowAdReward();
  void OnTripleReward();
  DayButton* dayButton(int index) const;
  void close();
  void showTaken(bool countdown);
};

}  // namespace mb
