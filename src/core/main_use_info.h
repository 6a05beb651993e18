// MainUseInfo: the coin wallet. The balance is a signed 32-bit count, not clamped; every write raises
// OnCoinsChanged, stores the balance under "COIN" and saves the store.
// Main thread only; the event is raised synchronously inside the write.
#pragma once

#include "core/scene_singleton.h"
#include "platform/engine/event.h"

namespace mb {

struct UserData {
  int coins = 0;
  void Init(int coin) { coins = coin; }
};

class MainUseInfo : public SceneSingleton<MainUseInfo> {
 public:
  static constexpr const char* COIN = "COIN";
  static constexpr int kFirstStartCoins = 30;

  Event<int> OnCoinsChanged;  // the new balance

  // Callers add or spend by writing Coins() plus or minus their amount.
  int Coins() const { return _userData.coins; }
  void Coins(int value);

  // Reads the balance, or writes the first-start balance when the store has none.
  void Init();

 protected:
  void awake() override;

 private:
  UserData _userData;
};

}  // namespace mb
