#include "rewards/popup_daily_bonus.h"

#include "platform/engine/engine.h"
#include "platform/store/prefs.h"
#include "startup/pref_keys.h"

namespace mb {

bool PopupDailyBonus::IsBonusDue(int todayDayOfMonth) {
  store::Prefs& prefs = store::prefs();
  const int day = prefs.getInt(prefkeys::COUNTDAY, 0) + 1;
  if (day > 6) return false;
  const int state = prefs.getInt(prefkeys::DAY(day), 0);
  return state != -1 && (state == 1 || prefs.getInt(prefkeys::LASTDATE, 0) != todayDayOfMonth);
}

void PopupDailyBonus::awake() {
  if (Instance && Instance != this) {
    engine().destroy(object());
    return;
  }
  Instance = this;
}

void PopupDailyBonus::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void PopupDailyBonus::OnCloseBtnClick() {
  store::Prefs& prefs = store::prefs();
  if (prefs.getInt(prefkeys::FIRSTGAME, 0) == 0) {
    prefs.setInt(prefkeys::FIRSTGAME, 1);
    prefs.save();
  }
  object().setActive(false);
}

}  // namespace mb
