/*
 * Turns the app's os calls into calls on one PhoneBridge, held by reference next to a notification
 * scheduler built over the same bridge. Arguments and answers pass through as they are, and the
 * bridge decides when a `done` callback runs. Two calls differ: the download folder has a
 * fallback, and opening a folder fails without asking the bridge.
 */
#include "platform/os/phone/phone_backend.h"

#include "platform/os/phone/phone_notifications.h"
#include "platform/store/files.h"
#include "platform/store/log.h"

namespace mb::os {

namespace {

constexpr std::string_view kDirectoryDownloads = "Download";  // Environment.DIRECTORY_DOWNLOADS

class PhoneBackend final : public Backend {
 public:
  explicit PhoneBackend(PhoneBridge& bridge) : bridge_(bridge), notifications_(bridge) {}

  std::string_view name() const override { return "phone"; }

  std::filesystem::path downloadDirectory() override {
    // A failed query is logged here and answered with the app data folder, so the caller gets a
    // path and doesn't see the error.
    store::Result<std::string> dir = bridge_.externalStoragePublicDirectory(kDirectoryDownloads);
    if (dir) return *dir;
    log::error("public download folder unknown (" + dir.error() + "), using the app data folder");
    return store::files::dataDir();
  }

  store::Status openFolder(const std::filesystem::path&) override {
    return store::Error{"folders open through intents on a phone"};
  }

  store::Status openUrl(const std::string& url) override { return bridge_.openUrl(url); }

  void share(const ShareRequest& request, std::function<void(ShareResult)> done) override {
    bridge_.share(request, std::move(done));
  }

  void vibrate(int milliseconds) override { bridge_.vibrate(milliseconds); }
  bool canVibrate() const override { return true; }
  bool hasPermission(std::string_view permission) override { return bridge_.hasPermission(permission); }
  void requestPermissions(const std::vector<std::string>& permissions,
                          std::function<void(std::vector<PermissionStatus>)> done) override {
    bridge_.requestPermissions(permissions, std::move(done));
  }

  // Points into this backend, which keeps ownership, so the pointer is good only as long as the
  // backend lives.
  NotificationScheduler* notifications() override { return &notifications_; }
  PhoneBridge* bridge() override { return &bridge_; }

 private:
  PhoneBridge& bridge_;
  PhoneNotifications notifications_;
};

}  // namespace

std::unique_ptr<Backend> makePhoneBackend(PhoneBridge& bridge) { return std::make_unique<PhoneBackend>(bridge); }

}  // namespace mb::os
