/*
 * Keeps earned coins in a stored counter and moves them to the wallet later, either when a delayed
 * call fires or when the hub asks at its start. Both ways end in pay(), so neither can take more
 * than the counter holds.
 */
#include "rewards/coin_credit.h"

#include <algorithm>

#include "core/main_use_info.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/tween/tweens.h"

namespace mb::coincredit {

namespace {

int pending() { return std::max(0, store::prefs().getInt(PENDING_COINS, 0)); }

// The pending count and the balance change in one save of the store.
int pay(int amount) {
  // If PayPending has emptied the counter while 20 coins fly, their landing gets min(20, 0) and
  // leaves the wallet alone.
  const int paid = std::min(amount, pending());
  if (paid <= 0) return 0;
  store::prefs().setInt(PENDING_COINS, pending() - paid);
  MainUseInfo& wallet = MainUseInfo::Instance();
  wallet.Coins(wallet.Coins() + paid);
  return paid;
}

}  // namespace

void CreditAfter(engine::Engine& engine, int amount, float seconds) {
  if (amount <= 0) return;
  store::prefs().setInt(PENDING_COINS, pending() + amount);
  store::prefs().save();
  tween::Tweens::of(engine).delayedCall(seconds, [amount] { pay(amount); }, /*realTime=*/true);
}

int PayPending() {
  const int paid = pay(pending());
  if (paid > 0) log::info("paid " + std::to_string(paid) + " pending coins");
  return paid;
}

}  // namespace mb::coincredit
