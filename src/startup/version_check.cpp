#include "startup/version_check.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/app_version.h"
#include "core/pref_keys.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"

namespace mb {

namespace {
bool isBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

void VersionCheck::awake() {
  SceneSingleton::awake();
  CheckVersion(kAppVersion);
}

bool VersionCheck::CheckVersion(std::string_view runningVersion) {
  auto& prefs = store::prefs();
  // Another type (an integer written by hand or by an old build) reads as its text, not as blank.
  std::string stored = prefs.describe(prefkeys::Version).value_or("");
  if (!isBlank(stored) && stored == runningVersion) return false;
  prefs.deleteAll();
  log::error("Version changed from \"" + stored + "\" to \"" + std::string(runningVersion) +
             "\": every stored preference was deleted");
  prefs.setString(prefkeys::Version, runningVersion);
  prefs.save();
  return true;
}

}  // namespace mb
