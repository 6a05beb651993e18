/*
 * Runs the daily popup: Init asks the calendar for today's state, shows the countdown or the
 * triple button to match and passes each day's state to its button. A claim arrives by a tap on a
 * day, by closing, or by a finished video; the last two are carried out here, the first in
 * DayButton, which reports back through OnDayClaimed. The stored day state is shared by the three
 * ways, and the first to change it from claimable shuts out the others.
 */
#include "rewards/popup_daily_bonus.h"

#include "ads/advertisement_manager.h"
#include "core/coin_fly_in.h"
#include "core/notices.h"
#include "core/pref_keys.h"
#include "platform/engine/engine.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"
#include "rewards/coin_credit.h"
#include "rewards/daily_bonus_calendar.h"

namespace mb {

using engine::setActive;

namespace {

constexpr int kClaimCoins = 5;
constexpr int kTripleCoins = 15;

int today(engine::Engine& engine) { return dailybonus::DateStamp(engine.localNow()); }

void markFirstGameDone() {
  store::Prefs& prefs = store::prefs();
  // Written once; later closes skip the save.
  if (prefs.getInt(prefkeys::FIRSTGAME, 0) != 0) return;
  prefs.setInt(prefkeys::FIRSTGAME, 1);
  prefs.save();
}

}  // namespace

bool PopupDailyBonus::IsBonusDue(const engine::LocalDateTime& now) {
  return dailybonus::IsDue(store::prefs(), dailybonus::DateStamp(now));
}

void PopupDailyBonus::update() {
  // canClaimBonus doubles as the switch for the clock: the text is rewritten on each update while
  // it is false.
  if (!canClaimBonus && NextTimeTxt) NextTimeTxt->setText(dailybonus::Countdown(engine().localNow()));
}

void PopupDailyBonus::Init() {
  canClaimBonus = true;
  if (NextTimeTxt) NextTimeTxt->setText("00:00:00");
  setActive(NextTimeObj, false);
  setActive(X3Coin, false);
  const dailybonus::Calendar calendar = dailybonus::Open(store::prefs(), today(engine()));
  _count = calendar.count;
  if (calendar.countdown) {
    setActive(NextTimeObj, true);
    canClaimBonus = false;
  }
  setActive(X3Coin, calendar.triple);
  InitButtonDay(calendar.days);
}

void PopupDailyBonus::InitButtonDay(const std::array<int, 7>& days) {
  for (int index = 0; index < dailybonus::kDays; ++index)
    if (DayButton* day = dayButton(index)) day->Init(days[index], index + 1, Day7Active);
}

DayButton* PopupDailyBonus::dayButton(int index) const {
  if (!Bonus || index < 0 || index >= static_cast<int>(Bonus->children().size())) return nullptr;
  return Bonus->children()[index]->get<DayButton>();
}

void PopupDailyBonus::showTaken(bool countdown) {
  canClaimBonus = !countdown;
  setActive(NextTimeObj, countdown);
  setActive(X3Coin, false);
}

// Days 1 to 6 start the countdown; day 7 passes false, as no further day comes.
void PopupDailyBonus::OnDayClaimed(int day) { showTaken(day < dailybonus::kDays); }

void PopupDailyBonus::OnCloseBtnClick() {
  store::Prefs& prefs = store::prefs();
  const std::string key = prefkeys::DAY(_count + 1);
  // With nothing to claim, closing is immediate; after a claim it waits for the coins.
  if (prefs.getInt(key, 0) != dailybonus::kClaimable) {
    close();
    return;
  }
  DayButton* day = dayButton(_count);
  const int coins = day ? day->GetCoin() : 0;
  core::CoinFlyIn* flyIn = core::coinFlyIn();
  if (coins <= 0 || !flyIn) return;
  const float delay = flyIn->SpawnCoin(kClaimCoins, day->CoinImg);
  coincredit::CreditAfter(engine(), coins, delay);
  day->SetActive();
  prefs.setInt(key, dailybonus::kClaimed);
  prefs.setInt(prefkeys::LASTDATE, today(engine()));
  prefs.save();
  showTaken(true);
  tween::Tweens::of(engine()).delayedCall(object(), delay, [this] { close(); }, /*realTime=*/true);
}

void PopupDailyBonus::close() {
  canClaimBonus = true;
  markFirstGameDone();
  object().setActive(false);
}

void PopupDailyBonus::ShowAdReward() {
  if (!core::reachableOrNotice()) return;
  // No video for a day that can no longer be claimed.
  if (store::prefs().getInt(prefkeys::DAY(_count + 1), 0) != dailybonus::kClaimable) {
    setActive(X3Coin, false);
    return;
  }
  // The popup may be gone by the time the video ends, so the callback holds a reference that it
  // checks instead of a bare pointer.
  engine::Ref<PopupDailyBonus> self(this);
  AdvertisementManager::Instance().ShowRewardedVideo(
      [self] {
        if (PopupDailyBonus* popup = self.get()) popup->OnTripleReward();
      },
      {});
}

void PopupDailyBonus::OnTripleReward() {
  log::info("X3COIN");
  store::Prefs& prefs = store::prefs();
  const std::string key = prefkeys::DAY(_count + 1);
  DayButton* day = dayButton(_count);
  const int coins = day ? day->GetCoin() : 0;
  // Claimed meanwhile (by a tap or a close while the video ran): the triple pays nothing.
  core::CoinFlyIn* flyIn = core::coinFlyIn();
  if (coins <= 0 || prefs.getInt(key, 0) != dailybonus::kClaimable || !flyIn) return;
  // A day worth 50 credits 150; kTripleCoins goes to the flight and has no part in the amount.
  coincredit::CreditAfter(engine(), 3 * coins, flyIn->SpawnCoin(kTripleCoins, X3Coin));
  // Init redraws the button as claimed but stores nothing, so the state is written next.
  day->Init(dailybonus::kClaimed, _count + 1, Day7Active);
  prefs.setInt(key, dailybonus::kClaimed);
  prefs.setInt(prefkeys::LASTDATE, today(engine()));
  prefs.save();
  showTaken(_count + 1 < dailybonus::kDays);
}

}  // namespace mb
