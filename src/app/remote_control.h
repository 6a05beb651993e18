// The command-line trigger and the single window. A windowed memeboard listens on a control socket
// (os::ControlServer) named after its data folder, so `memeboard --play NAME` (--stop, --random,
// --page N) with the same data folder reaches it from anywhere: a desktop shortcut, a stream deck.
// The default data folder's socket is $XDG_RUNTIME_DIR/memeboard.sock, any other folder's
// memeboard-<hash of its path>.sock. Headless runs (tests, the demo) take no part.
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/display.h"
#include "app/options.h"
#include "platform/os/desktop/control_socket.h"

namespace mb::app {

store::Result<std::filesystem::path> ControlSocketFor(const std::filesystem::path& dataDir);

// --play/--stop/--random/--page: sends the command to the running app and prints its reply. The exit
// status (0 done, 1 refused or nothing running), or none when --play found no app: the caller then
// starts it and the command runs once the soundboard is up.
std::optional<int> SendControl(const Options& options);
// A windowed start while the app already runs: brings that window forward instead; the exit status then.
std::optional<int> BringRunningAppForward(const Options& options);

// The running app's end: answers commands at the start of each frame.
class ControlListener {
 public:
  // `pending`: a command from this start's own command line, run once the soundboard is up.
  ControlListener(Display& display, std::string pending);
  void poll();

 private:
  std::string handle(const std::string& command);

  Display& display_;
  std::unique_ptr<os::ControlServer> server_;
  std::string pending_;
};

}  // namespace mb::app
