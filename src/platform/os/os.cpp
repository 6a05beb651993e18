#include "platform/os/os.h"

#include <memory>

#include "platform/os/desktop/desktop_backend.h"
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

const BackendEntry kBackends[] = {
    {"desktop", [](PhoneBridge*) { return makeDesktopBackend(); }},
    {"phone", [](PhoneBridge* bridge) { return bridge ? makePhoneBackend(*bridge) : nullptr; }},
};

std::unique_ptr<Backend>& current() {
  static std::unique_ptr<Backend> backend = makeDesktopBackend();
  return backend;
}

Backend& backend() { return *current(); }

ClipboardWriter g_clipboard;

}  // namespace

store::Status selectBackend(std::string_view name, PhoneBridge* bridge) {
  for (const BackendEntry& e : kBackends) {
    if (e.name != name) continue;
    std::unique_ptr<Backend> made = e.make(bridge);
    if (!made) return store::Error{"the " + std::string(name) + " os backend needs a phone bridge"};
    current() = std::move(made);
    return {};
  }
  return store::Error{"unknown os backend: " + std::string(name)};
}

std::string_view backendName() { return backend().name(); }

PhoneBridge* phone() { return backend().bridge(); }

void setPhone(PhoneBridge* bridge) {
  if (store::Status chosen = selectBackend(bridge ? "phone" : "desktop", bridge); !chosen) log::error(chosen.error());
}

std::filesystem::path downloadDirectory() { return backend().downloadDirectory(); }

store::Status openFolder(const std::filesystem::path& folder) { return backend().openFolder(folder); }

void share(const ShareRequest& request, std::function<void(ShareResult)> done) {
  backend().share(request, std::move(done));
}

void vibrate(int milliseconds) { backend().vibrate(milliseconds); }

bool canVibrate() { return backend().canVibrate(); }

void setClipboardWriter(ClipboardWriter writer) { g_clipboard = std::move(writer); }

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
  if (!opened) log::warning("cannot open " + url + ": " + opened.error());
  return opened.ok();
}

}  // namespace mb::os
