// VersionCheck: after an app update (the stored "Version" is blank or differs from the running version)
// it deletes every key of the preference store, then stores the running version.
//
// It must run before any other component reads the store: the loading scene creates it first, and the
// program shell creates nothing that reads the store before loading that scene. Main thread only.
#pragma once

#include <string_view>

#include "core/scene_singleton.h"

namespace mb {

class VersionCheck : public SceneSingleton<VersionCheck> {
 public:
  // The version test against `runningVersion`; true when it wiped the store.
  static bool CheckVersion(std::string_view runningVersion);

 protected:
  void awake() override;
};

}  // namespace mb
