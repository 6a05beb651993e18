/*
 * Forwards the program's os calls to one backend. backend() picks it at each call: the one
 * installed by useBackend if there is one, else the owned one, which selectBackend replaces. The
 * clipboard is a separate hook that does not depend on the backend.
 */
#include "platform/os/os.h"

#include <memory>
#include <utility>

#include "platform/os/desktop/desktop_backend.h"
#include "platform/os/notifications.h"
#include "platform/os/null/logged_notifications.h"
#include "platform/os/phone/phone_backend.h"
#include "platform/os/url_opener.h"
#include "platform/store/log.h"

namespace mb::os {

namespace {

// A phone backend needs the bridge it forwards to; the desktop takes none.
using MakeFn = std::unique_ptr<Backend> (*)(PhoneBridge* bridge);

struct BackendEntry {
  std::string_view name;
  MakeFn make;
};

// Headless runs schedule nothing outside the process; their log shows what would have been.
NotificationScheduler& headlessReminders() {
  static LoggedNotifications logged;
  return logged;
}

// The phone entry returns null without a bridge, and selectBackend turns that into its error.
const BackendEntry kBackends[] = {
    {"desktop", [](PhoneBridge*) { return makeDesktopBackend(); }},
    {"headless", [](PhoneBridge*) { return makeDesktopBackend(&headlessReminders(), "headless"); }},
    {"phone", [](PhoneBridge* bridge) { return bridge ? makePhoneBackend(*bridge) : nullptr; }},
};

// Until the program chooses, the desktop's without reminders: a test never reaches the user's timers.
std::unique_ptr<Backend>& current() {
  // Declared before the backend that is given its address, so it is destroyed after it.
  static NotificationScheduler unscheduled;
  static std::unique_ptr<Backend> backend = makeDesktopBackend(&unscheduled);
  return backend;
}

// Not owned: whoever installs a backend keeps it alive until another one or null is installed.
Backend* g_installed = nullptr;

Backend& backend() { return g_installed ? *g_installed : *current(); }

ClipboardWriter g_clipboard;

}  // namespace

store::Status selectBackend(std::string_view name, PhoneBridge* bridge) {
  for (const BackendEntry& e : kBackends) {
    if (e.name != name) continue;
    std::unique_ptr<Backend> made = e.make(bridge);
    if (!made) return store::Error{"the " + std::string(name) + " os backend needs a phone bridge"};
    // Reached only once the new backend exists, so a failed choice leaves the old one in use. The
    // old one is destroyed here, so references obtained from it must not be kept. An installed
    // backend still takes precedence over this choice.
    current() = std::move(made);
    return {};
  }
  return store::Error{"unknown os backend: " + std::string(name)};
}

std::string_view backendName() { return backend().name(); }

// Returns the previous pointer, so a caller can put it back afterwards; null returns to the
// selected backend.
Backend* useBackend(Backend* backend) { return std::exchange(g_installed, backend); }

NotificationScheduler& notifications() {
  // The base class does nothing on each call, so callers get a usable reference even from a
  // backend without a scheduler.
  static NotificationScheduler none;
  NotificationScheduler* scheduler = backend().notifications();
  return scheduler ? *scheduler : none;
}

PhoneBridge* phone() { return backend().bridge(); }

std::filesystem::path downloadDirectory() { return backend().downloadDirectory(); }

store::Status openFolder(const std::filesystem::path& folder) { return backend().openFolder(folder); }

void share(const ShareRequest& request, std::function<void(ShareResult)> done) {
  backend().share(request, std::move(done));
}

void vibrate(int milliseconds) { backend().vibrate(milliseconds); }

bool canVibrate() { return backend().canVibrate(); }

ClipboardWriter useClipboardWriter(ClipboardWriter writer) { return std::exchange(g_clipboard, std::move(writer)); }

store::Status copyText(const std::string& text) {
  if (!g_clipboard) return store::Error{"no clipboard here"};
  return g_clipboard(text);
}

bool hasPermission(std::string_view permission) { return backend().hasPermission(permission); }

void requestPermissions(const std::vector<std::string>& permissions,
                        std::function<void(std::vector<PermissionStatus>)> done) {
  backend().requestPermissions(permissions, std::move(done));
}

bool openUrl(const std::string& url) {
  if (url.empty()) return false;
  store::Status opened = backend().openUrl(url);
  // The caller gets only a bool, so the reason for the failure is kept in the log.
  if (!opened) log::warning("cannot open " + url + ": " + opened.error());
  return opened.ok();
}

}  // namespace mb::os
