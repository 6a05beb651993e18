/*
 * Loads the coin balance on waking and passes each later write to subscribers and the store.
 */
#include "core/main_use_info.h"

#include "platform/store/prefs.h"

namespace mb {

void MainUseInfo::awake() {
  SceneSingleton::awake();
  Init();
}

void MainUseInfo::Init() {
  auto& prefs = store::prefs();
  _userData = UserData{};
  if (!prefs.hasKey(COIN)) {
    _userData.Init(kFirstStartCoins);
    prefs.setInt(COIN, kFirstStartCoins);
    prefs.save();
  } else {
    _userData.Init(prefs.getInt(COIN));
  }
}

void MainUseInfo::Coins(int value) {
  _userData.coins = value;
  if (OnCoinsChanged.hasSubscribers()) OnCoinsChanged(_userData.coins);
  // Stores the field, not `value`: a subscriber may have written a newer balance during the event.
  store::prefs().setInt(COIN, _userData.coins);
  store::prefs().save();
}

}  // namespace mb
