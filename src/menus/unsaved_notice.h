// The notice that what the user does is not being kept (the data folder cannot be written): coins spent,
// hearts and unlocks would come back or vanish at the next start. Shown once a run, at the first failed
// write while the hub is up; failures before that (on the loading screen) wait for the next one.
// Main thread only.
#pragma once

#include <string>

namespace mb {

void ReportUnsavedData(const std::string& error);
// Forgets that the notice was shown (a new run, or a test).
void ResetUnsavedDataNotice();

}  // namespace mb
