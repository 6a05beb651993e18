// PlayerData: the rating-prompt flags read at start and the stored language index.
// Main thread only.
#pragma once

#include "core/scene_singleton.h"

namespace mb {

struct GameData {
  bool isRate = false;      // the user gave five stars in the rating dialog
  bool isShowRate = false;  // the rating prompt has already opened by itself this run
};

class PlayerData : public SceneSingleton<PlayerData> {
 public:
  static constexpr const char* LANGUAGE = "LANGUAGE";

  // Read from the store when the component is created (before anything can set a flag); changed
  // only in memory afterwards. No part of the app writes the two keys.
  GameData gameData;

  // The integer under "LANGUAGE", -1 when absent. Writing stores and saves at once.
  int OrderLanguge() const;
  void OrderLanguge(int value);

 protected:
  void awake() override;
};

}  // namespace mb
