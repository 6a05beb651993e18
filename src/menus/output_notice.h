// The notice that the chosen sound device went away and sound plays on the default device until it
// returns. One notice a loss, while the hub is up; a loss before that (on the loading screen) is only
// logged. A return is logged by the audio system, with no notice.
// Main thread only.
#pragma once

#include "platform/audio/system.h"

namespace mb {

void ReportOutputChange(const audio::OutputChange& change);

}  // namespace mb
