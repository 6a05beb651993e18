// The operating system's services for the app: the public download folder, opening a folder, sharing
// a file, vibration and storage permissions.
//
// Each call forwards to the backend chosen once at start (backend.h): `desktop` (desktop/: xdg tools,
// started with an argument list and never through a shell) or `phone` (phone/: the PhoneBridge it was
// chosen with). The desktop is the default. On the desktop vibration does nothing and every storage
// permission counts as granted.
//
// Threading: main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/backend.h"
#include "platform/os/desktop/launch.h"
#include "platform/os/handoffs.h"
#include "platform/os/phone/phone_bridge.h"
#include "platform/os/share.h"
#include "platform/store/result.h"

namespace mb::os {

// Chooses the backend by its table name ("desktop"; "headless": the desktop's, with reminders that are
// only logged (null/logged_notifications.h); "phone"); the phone one needs the bridge it forwards to,
// which must outlive it. An error for an unknown name or a phone without a bridge; the backend in use
// then stays.
store::Status selectBackend(std::string_view name, PhoneBridge* bridge = nullptr);
std::string_view backendName();

// Puts `backend` (not owned; it must outlive its installation) in use in place of the chosen one: the
// os backend of core's service scope. Null goes back to the chosen one. Returns the one it replaced.
Backend* useBackend(Backend* backend);

// The phone backend's bridge, or null on the desktop.
PhoneBridge* phone();
inline bool onPhone() { return phone() != nullptr; }

// The platform's public download folder. Desktop: the folder in use (useDownloadDirectory), else the XDG
// download folder. Phone: Environment's DIRECTORY_DOWNLOADS, or the app data folder when that query fails.
std::filesystem::path downloadDirectory();

// Opens a folder in the desktop's default handler (xdg-open). On a phone folders open through intents
// (PhoneBridge::startActivity), so this is an error there.
store::Status openFolder(const std::filesystem::path& folder);

// Desktop: hands the file, subject and text to the mail composer (xdg-email); `done` runs before this returns,
// with "Unknown" and the target "xdg-email" once it started, "NotShared" when it could not start.
// Phone: the share sheet.
void share(const ShareRequest& request, std::function<void(ShareResult)> done);

void vibrate(int milliseconds);
// Whether vibrate does anything: on a phone. The desktop has no vibration hardware.
bool canVibrate();

// Puts a text on the clipboard, through the writer installed with core's service scope (the program's:
// the window's clipboard). An error when none is installed (headless, a phone) or it fails.
using ClipboardWriter = std::function<store::Status(const std::string& text)>;
store::Status copyText(const std::string& text);
// The hook of core's service scope: puts `writer` in use (empty: none) and returns the one it replaced.
ClipboardWriter useClipboardWriter(ClipboardWriter writer);

bool hasPermission(std::string_view permission);
// Desktop: `done` runs at once with Granted for each.
void requestPermissions(const std::vector<std::string>& permissions,
                        std::function<void(std::vector<PermissionStatus>)> done);

// Desktop knobs (desktop/desktop_backend.cpp), installed with core's service scope: the command line's
// download folder, the recording launchers and temp folders of tests. An empty launcher goes back to
// watched launches (handoffs.h); an empty folder goes back to the XDG lookup. Each hook returns what it
// replaced.
Launcher useLauncher(Launcher launcher);
const Launcher& currentLauncher();
std::filesystem::path useDownloadDirectory(std::filesystem::path folder);

}  // namespace mb::os
