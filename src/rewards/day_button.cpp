/*
 * Lays out one calendar day and handles the tap that claims it. Init sets the look from a state
 * the popup passes in, while OnChecked decides by the stored state, then starts the coin flight,
 * marks the day claimed, tells the popup and saves.
 */
#include "rewards/day_button.h"

#include <charconv>

#include "core/coin_fly_in.h"
#include "core/pref_keys.h"
#include "platform/engine/object.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/shine.h"
#include "rewards/coin_credit.h"
#include "rewards/daily_bonus_calendar.h"
#include "rewards/popup_daily_bonus.h"

namespace mb {

using engine::setActive;

void DayButton::Init(int state, int i, const DayLook& day7Active) {
  setActive(OffBonus, false);
  setActive(Checked, false);
  _state = state;
  _dayI = i;
  setShine(false);
  if (state == dailybonus::kClaimed) {
    SetActive();
  } else if (state == dailybonus::kClaimable) {
    showTitleActive();
    setShine(true);
  } else if (state == dailybonus::kPast) {
    setActive(OffBonus, true);
  }
  // The day number is 1-based here, so kDays means day 7.
  if (i == dailybonus::kDays && state != dailybonus::kUpcoming)
    if (auto* background = object().get<ui::Image>()) {
      background->setPicture(day7Active.picture);
      background->setColor(day7Active.tint);
    }

  if (auto* button = object().get<ui::Button>()) {
    // Init can run again on the same button, so old handlers go first; otherwise they would pile
    // up and one tap would call OnChecked several times.
    button->removeAllClickListeners();
    if (state != dailybonus::kPast) button->addClickListener([this] { OnChecked(); });
  }
}

void DayButton::OnChecked() {
  store::Prefs& prefs = store::prefs();
  if (prefs.getInt(prefkeys::DAY(_dayI), 0) != dailybonus::kClaimable) return;
  const int coins = GetCoin();
  // SpawnCoin starts the flight and returns the delay after which the credit is paid.
  if (core::CoinFlyIn* flyIn = core::coinFlyIn(); coins > 0 && flyIn)
    coincredit::CreditAfter(engine(), coins, flyIn->SpawnCoin(5, CoinImg));
  _state = dailybonus::kClaimed;
  SetActive();
  prefs.setInt(prefkeys::DAY(_dayI), dailybonus::kClaimed);
  setShine(false);
  prefs.setInt(prefkeys::LASTDATE, dailybonus::DateStamp(engine().localNow()));
  if (PopupDailyBonus* popup = PopupDailyBonus::Instance()) popup->OnDayClaimed(_dayI);
  prefs.save();
}

void DayButton::SetActive() {
  setActive(Checked, true);
  showTitleActive();
}

void DayButton::showTitleActive() {
  if (!TitleImg) return;
  TitleImg->setPicture(Active.picture);
  TitleImg->setColor(Active.tint);
}

int DayButton::GetCoin() const {
  if (!CoinTxt) return 0;
  const std::string& text = CoinTxt->text();
  int value = 0;
  // The whole text must be the number: "50" gives 50, while "50 coins", an empty label or an
  // overflowing value gives 0.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void DayButton::setShine(bool on) {
  if (auto* shine = object().get<ui::Shine>()) shine->setEnabled(on);
}

}  // namespace mb
