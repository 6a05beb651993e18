#include "platform/os/desktop/desktop_backend.h"

#include "platform/os/desktop/launch.h"
#include "platform/os/desktop/xdg_dirs.h"
#include "platform/os/os.h"
#include "platform/store/log.h"

namespace mb::os {

namespace {

Launcher g_launcher;
std::filesystem::path g_downloadDirectory;

store::Status launch(const std::vector<std::string>& argv) {
  return g_launcher ? g_launcher(argv) : launchDetached(argv);
}

class DesktopBackend final : public Backend {
 public:
  std::string_view name() const override { return "desktop"; }

  std::filesystem::path downloadDirectory() override {
    return g_downloadDirectory.empty() ? xdgDownloadDirectory() : g_downloadDirectory;
  }

  store::Status openFolder(const std::filesystem::path& folder) override { return launch({"xdg-open", folder.string()}); }

  // xdg-open hands any address to its default handler.
  store::Status openUrl(const std::string& url) override { return launch({"xdg-open", url}); }

  void share(const ShareRequest& request, std::function<void(ShareResult)> done) override {
    store::Status started =
        launch({"xdg-email", "--subject", request.subject, "--body", request.text, "--attach", request.file});
    if (!started) log::error(started.error());
    if (done) done(started ? ShareResult{"Unknown", "xdg-email"} : ShareResult{"NotShared", ""});
  }
};

}  // namespace

std::unique_ptr<Backend> makeDesktopBackend() { return std::make_unique<DesktopBackend>(); }

void setLauncher(Launcher launcher) { g_launcher = std::move(launcher); }
void setDownloadDirectory(const std::filesystem::path& folder) { g_downloadDirectory = folder; }

}  // namespace mb::os
