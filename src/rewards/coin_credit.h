// Coins earned behind the coin fly-in. The amount is stored at once as a pending credit (the store is
// saved), and moves into the wallet when the coins land, which is when the label shows it. A credit still
// pending when the app quits is paid at the next start, so a quit inside the flight keeps the coins, and
// none is paid twice: each landing pays at most what is still pending.
//
// Key: "PENDING_COINS" (int, coins earned but not yet in the wallet; absent or below 0 reads as none).
// Main thread only.
#pragma once

#include "platform/engine/engine.h"

namespace mb::coincredit {

inline constexpr const char* PENDING_COINS = "PENDING_COINS";

// Stores `amount` (above 0) as pending and pays it into the wallet after `seconds` of real time.
void CreditAfter(engine::Engine& engine, int amount, float seconds);
// Pays every pending credit now and returns the amount; the hub calls it when it starts.
int PayPending();

}  // namespace mb::coincredit
