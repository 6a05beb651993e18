// Services a test installs over the ones installed already (core::servicesWith), each put back when its
// object goes. Declare them before the engine whose components use them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "core/services.h"
#include "platform/os/backend.h"
#include "platform/os/notifications.h"
#include "platform/os/phone/phone_bridge.h"
#include "platform/store/prefs.h"

namespace mb::testing {

// A preference store: in memory, or over a file, which reopen() reads again as a restart would.
class InstalledPrefs {
 public:
  InstalledPrefs();
  explicit InstalledPrefs(std::filesystem::path file);
  InstalledPrefs(const InstalledPrefs&) = delete;
  InstalledPrefs& operator=(const InstalledPrefs&) = delete;

  // A new store over the file (an in-memory store: an empty one), installed in place of this one's.
  void reopen();
  store::Prefs& prefs() { return *prefs_; }

 private:
  std::filesystem::path file_;
  std::optional<store::Prefs> prefs_;
  std::optional<core::ServiceScope> scope_;
};

// An os backend: the phone's over `bridge`, or the desktop's with its reminders going to `reminders`.
// The bridge or scheduler must outlive the object.
class InstalledBackend {
 public:
  explicit InstalledBackend(os::PhoneBridge& bridge);
  explicit InstalledBackend(os::NotificationScheduler& reminders);
  InstalledBackend(const InstalledBackend&) = delete;
  InstalledBackend& operator=(const InstalledBackend&) = delete;

 private:
  explicit InstalledBackend(std::unique_ptr<os::Backend> backend);

  std::unique_ptr<os::Backend> backend_;
  core::ServiceScope scope_;
};

}  // namespace mb::testing
