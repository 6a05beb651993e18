// GameStartController: loads the language table once at start-up and selects English. It goes on
// the first object of the loading scene, so every label created after it finds the table filled.
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace mb {

class GameStartController : public engine::Component {
 protected:
  void awake() override;
};

}  // namespace mb
