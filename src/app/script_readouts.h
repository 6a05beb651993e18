// The automation read-outs that look into the program's widgets and player.
#pragma once

#include "platform/audio/system.h"
#include "platform/automation/script.h"

namespace mb::app {

void addReadouts(automation::ScriptHooks& hooks, const audio::System& audio);

}  // namespace mb::app
