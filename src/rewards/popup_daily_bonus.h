// PopupDailyBonus: the seven-day coin calendar of the main scene. The hub opens it on entering the main
// scene when a bonus is due (IsBonusDue) and from its daily-bonus button (Init). The claims, the countdown
// and the triple reward are not built yet: the popup shows the calendar and closes.
//
// Preference keys read: "COUNTDAY" (index 0..6 of the current day), "DAY1" ... "DAY7" (day states: 0
// upcoming, 1 claimable, 2 claimed, -1 past), "LASTDATE" (day of the month of the last claim or opening).
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace mb {

class PopupDailyBonus : public engine::Component {
 public:
  static inline PopupDailyBonus* Instance = nullptr;

  // Due on the first run, on each new day and while a reached day waits unclaimed, but not once the
  // seventh day is the current one or the calendar is over. Days compare by their day of the month.
  static bool IsBonusDue(int todayDayOfMonth);

  // Lays the calendar out for today; the hub calls it each time its button opens the popup.
  void Init() {}
  // Marks the first start as done and closes.
  void OnCloseBtnClick();

 protected:
  void awake() override;
  void onDestroy() override;
};

}  // namespace mb
