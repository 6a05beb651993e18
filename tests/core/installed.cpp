/*
 * Keeps a test's preference store or os backend installed by holding it beside the service scope
 * that points to it. The public constructors end in one place per class, reopen() or the private
 * constructor.
 */
#include "core/installed.h"

#include <utility>

#include "platform/os/desktop/desktop_backend.h"
#include "platform/os/phone/phone_backend.h"

namespace mb::testing {

InstalledPrefs::InstalledPrefs() { reopen(); }

InstalledPrefs::InstalledPrefs(std::filesystem::path file) : file_(std::move(file)) { reopen(); }

void InstalledPrefs::reopen() {
  // The scope points to the store, so it goes first; the old store is then gone before the file is
  // opened again.
  scope_.reset();
  prefs_.reset();
  prefs_.emplace(file_.empty() ? store::Prefs::inMemory() : store::Prefs::open(file_));
  scope_.emplace(core::servicesWith({.prefs = &*prefs_}));
}

InstalledBackend::InstalledBackend(os::PhoneBridge& bridge) : InstalledBackend(os::makePhoneBackend(bridge)) {}

InstalledBackend::InstalledBackend(os::NotificationScheduler& reminders)
    : InstalledBackend(os::makeDesktopBackend(&reminders)) {}

// The backend is declared before the scope, so it exists when the scope takes its pointer and is
// destroyed after it.
InstalledBackend::InstalledBackend(std::unique_ptr<os::Backend> backend)
    : backend_(std::move(backend)), scope_(core::servicesWith({.os = backend_.get()})) {}

}  // namespace mb::testing
