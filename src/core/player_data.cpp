/*
 * Copies the rating flags into memory on waking, while the language index goes to the store on
 * each call.
 */
#include "core/player_data.h"

#include "core/pref_keys.h"
#include "platform/store/prefs.h"

namespace mb {

void PlayerData::awake() {
  SceneSingleton::awake();
  auto& prefs = store::prefs();
  // Starts from fresh defaults; any stored non-zero number counts as true.
  gameData = GameData{};
  gameData.isRate = prefs.getInt(prefkeys::isRate, 0) != 0;
  gameData.isShowRate = prefs.getInt(prefkeys::isShowRate, 0) != 0;
}

int PlayerData::OrderLanguge() const { return store::prefs().getInt(LANGUAGE, -1); }

void PlayerData::OrderLanguge(int value) {
  store::prefs().setInt(LANGUAGE, value);
  store::prefs().save();
}

}  // namespace mb
