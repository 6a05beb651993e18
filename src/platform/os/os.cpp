#include "platform/os/os.h"

#include "platform/os/desktop/xdg_dirs.h"
#include "platform/store/files.h"
#include "platform/store/log.h"

namespace mb::os {

namespace {

constexpr std::string_view kDirectoryDownloads = "Download";  // Environment.DIRECTORY_DOWNLOADS

PhoneBridge* g_phone = nullptr;
Launcher g_launcher;
std::filesystem::path g_downloadDirectory;

store::Status launch(const std::vector<std::string>& argv) {
  return g_launcher ? g_launcher(argv) : launchDetached(argv);
}

}  // namespace

PhoneBridge* phone() { return g_phone; }
void setPhone(PhoneBridge* bridge) { g_phone = bridge; }

std::filesystem::path downloadDirectory() {
  if (g_phone) {
    store::Result<std::string> dir = g_phone->externalStoragePublicDirectory(kDirectoryDownloads);
    if (dir) return *dir;
    log::error("public download folder unknown (" + dir.error() + "), using the app data folder");
    return store::files::dataDir();
  }
  return g_downloadDirectory.empty() ? xdgDownloadDirectory() : g_downloadDirectory;
}

store::Status openFolder(const std::filesystem::path& folder) {
  if (g_phone) return store::Error{"folders open through intents on a phone"};
  return launch({"xdg-open", folder.string()});
}

void share(const ShareRequest& request, std::function<void(ShareResult)> done) {
  if (g_phone) {
    g_phone->share(request, std::move(done));
    return;
  }
  store::Status started =
      launch({"xdg-email", "--subject", request.subject, "--body", request.text, "--attach", request.file});
  if (!started) log::error(started.error());
  if (done) done(started ? ShareResult{"Unknown", "xdg-email"} : ShareResult{"NotShared", ""});
}

void vibrate(int milliseconds) {
  if (g_phone) g_phone->vibrate(milliseconds);
}

bool canVibrate() { return g_phone != nullptr; }

bool hasPermission(std::string_view permission) { return g_phone ? g_phone->hasPermission(permission) : true; }

void requestPermissions(const std::vector<std::string>& permissions,
                        std::function<void(std::vector<PermissionStatus>)> done) {
  if (g_phone) {
    g_phone->requestPermissions(permissions, std::move(done));
    return;
  }
  if (done) done(std::vector<PermissionStatus>(permissions.size(), PermissionStatus::Granted));
}

void setLauncher(Launcher launcher) { g_launcher = std::move(launcher); }
void setDownloadDirectory(const std::filesystem::path& folder) { g_downloadDirectory = folder; }

}  // namespace mb::os
