/*
 * Serves the Backend calls by starting xdg tools through handOver, passing along a Handoff that
 * describes what was to be opened or shared. Reminders go to a scheduler given from outside or to
 * one made on demand. The launcher and the download folder are process-wide settings that can be
 * swapped, apart from any backend object.
 */
#include "platform/os/desktop/desktop_backend.h"

#include <utility>

#include "platform/os/desktop/desktop_notifications.h"
#include "platform/os/desktop/launch.h"
#include "platform/os/desktop/xdg_dirs.h"
#include "platform/os/handoffs.h"
#include "platform/os/os.h"
#include "platform/store/log.h"

namespace mb::os {

namespace {

Launcher g_launcher;
std::filesystem::path g_downloadDirectory;

// What the user is told when no handler takes the address: a mail link shows only its address.
Handoff handoffOf(const std::string& url) {
  constexpr std::string_view kMailto = "mailto:";
  if (!url.starts_with(kMailto)) return {HandoffKind::Page, url};
  // In "mailto:me?subject=x" the '?' is at 9, and 9 - 7 leaves the 2 characters "me". Without a
  // '?', npos less 7 is still far past the end, so substr takes the rest.
  return {HandoffKind::Mail, url.substr(kMailto.size(), url.find('?') - kMailto.size())};
}

class DesktopBackend final : public Backend {
 public:
  DesktopBackend(NotificationScheduler* reminders, std::string_view name) : reminders_(reminders), name_(name) {}

  std::string_view name() const override { return name_; }

  std::filesystem::path downloadDirectory() override {
    // A folder set with useDownloadDirectory wins; an empty one means the XDG folder, looked up on
    // each call.
    return g_downloadDirectory.empty() ? xdgDownloadDirectory() : g_downloadDirectory;
  }

  store::Status openFolder(const std::filesystem::path& folder) override {
    return handOver({"xdg-open", folder.string()}, {HandoffKind::Folder, folder.string()});
  }

  // xdg-open hands any address to its default handler.
  store::Status openUrl(const std::string& url) override { return handOver({"xdg-open", url}, handoffOf(url)); }

  void share(const ShareRequest& request, std::function<void(ShareResult)> done) override {
    store::Status started = handOver(
        {"xdg-email", "--subject", request.subject, "--body", request.text, "--attach", request.file},
        {HandoffKind::Share, request.file});
    // A started xdg-email does not tell whether the mail was sent, so success is reported as
    // "Unknown". `done` runs before share() returns.
    if (done) done(started ? ShareResult{"Unknown", "xdg-email"} : ShareResult{"NotShared", ""});
  }

  // Made on first use: nothing touches the timers of a run that never schedules.
  NotificationScheduler* notifications() override {
    if (reminders_) return reminders_;
    if (!own_) own_ = std::make_unique<DesktopNotifications>();
    return own_.get();
  }

 private:
  NotificationScheduler* reminders_;
  std::unique_ptr<DesktopNotifications> own_;
  std::string name_;
};

}  // namespace

std::unique_ptr<Backend> makeDesktopBackend(NotificationScheduler* reminders, std::string_view name) {
  return std::make_unique<DesktopBackend>(reminders, name);
}

// The previous launcher is returned so that the caller can put it back later; useDownloadDirectory
// works the same way.
Launcher useLauncher(Launcher launcher) { return std::exchange(g_launcher, std::move(launcher)); }
const Launcher& currentLauncher() { return g_launcher; }
std::filesystem::path useDownloadDirectory(std::filesystem::path folder) {
  return std::exchange(g_downloadDirectory, std::move(folder));
}

}  // namespace mb::os
