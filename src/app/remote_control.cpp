/*
 * Derives a control socket path from the data folder, sends one command from a short-lived start,
 * and answers commands inside the running app. Both ends compute the path through
 * ControlSocketFor, so they meet only when their data folders resolve to the same path. The
 * sending side turns the answer into an exit status, or into none when the caller should carry on
 * starting. The listening side is polled and passes commands on to the shared command runner.
 */
#include "app/remote_control.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <utility>

#include "menus/control_commands.h"
#include "platform/store/files.h"
#include "platform/store/log.h"

namespace mb::app {

namespace fs = std::filesystem;

namespace {

// FNV-1a: stable across runs and builds, unlike std::hash.
std::string pathHash(const std::string& text) {
  // The multiplication wraps modulo 2^64, which the hash relies on. The unsigned char keeps bytes
  // above 127 from being sign-extended into the high bits.
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  // Sixteen zero-padded hex digits and the terminator.
  char out[17];
  std::snprintf(out, sizeof(out), "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// weakly_canonical accepts a path whose last parts do not exist yet; on an error the path is used
// as given.
fs::path absoluteCanonical(const fs::path& path) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : out;
}

bool isDefaultDataDir(const fs::path& dataDir) {
  return absoluteCanonical(store::files::standardDataDir()) == absoluteCanonical(dataDir);
}

}  // namespace

store::Result<fs::path> ControlSocketFor(const fs::path& dataDir) {
  auto standard = os::controlSocketPath();
  if (!standard) return standard;
  if (isDefaultDataDir(dataDir)) return standard;
  // The hash keeps the file name at 31 characters however deep the data folder is; socket paths
  // have a short length limit.
  return standard->parent_path() / ("memeboard-" + pathHash(absoluteCanonical(dataDir).string()) + ".sock");
}

std::optional<int> SendControl(const Options& options) {
  auto path = ControlSocketFor(store::files::dataDir());
  if (!path) {
    std::cerr << "memeboard: no control socket: " << path.error() << "\n";
    return 1;
  }
  const os::ControlAnswer answer = os::sendControlCommand(*path, options.control);
  switch (answer.kind) {
    case os::ControlAnswer::Kind::Answered:
      // Tests for a prefix at position 0 only: "ok: raised" counts as done, while a reply with
      // "ok" further in is a refusal.
      if (answer.text.rfind("ok", 0) == 0) {
        std::cout << "memeboard: " << answer.text << "\n";
        return 0;
      }
      std::cerr << "memeboard: " << answer.text << "\n";
      return 1;
    case os::ControlAnswer::Kind::NotRunning:
      // Only "play " with an argument may start the app; other commands have nothing to act on and
      // end with status 1.
      if (options.control.rfind("play ", 0) == 0) return std::nullopt;
      std::cerr << "memeboard: " << answer.text << "\n";
      return 1;
    case os::ControlAnswer::Kind::Refused:
      std::cerr << "memeboard: " << answer.text << "\n";
      return 1;
  }
  return 1;
}

std::optional<int> BringRunningAppForward(const Options&) {
  auto path = ControlSocketFor(store::files::dataDir());
  if (!path) return std::nullopt;
  const os::ControlAnswer answer = os::sendControlCommand(*path, "raise");
  // A refusal counts like no running app here, so the caller goes on with its own start.
  if (answer.kind != os::ControlAnswer::Kind::Answered) return std::nullopt;
  std::cout << "memeboard is already running: its window was brought forward\n";
  return 0;
}

ControlListener::ControlListener(Display& display, std::string pending)
    : display_(display), pending_(std::move(pending)) {
  auto path = ControlSocketFor(store::files::dataDir());
  if (!path) {
    log::warning("no control socket (memeboard --play will not reach this run): " + path.error());
    return;
  }
  bool replaced = false;
  auto server = os::ControlServer::listen(*path, &replaced);
  // A failure leaves server_ null; poll() then still runs the pending command.
  if (!server) {
    log::warning("no control socket (memeboard --play will not reach this run): " + server.error());
    return;
  }
  if (replaced) log::warning("replaced the stale control socket " + path->string());
  log::info("control socket " + path->string());
  server_ = std::move(*server);
}

void ControlListener::poll() {
  // The exchange empties pending_ before the command runs, so it runs once. Until the commands are
  // ready it stays queued for a later poll.
  if (!pending_.empty() && ControlCommandsReady()) RunControlCommand(std::exchange(pending_, {}));
  if (server_) server_->poll([this](const std::string& command) { return handle(command); });
}

std::string ControlListener::handle(const std::string& command) {
  // Handled here because it needs the display, and so it works before the soundboard is up.
  if (command == "raise") {
    display_.raise();
    return "ok: raised";
  }
  return RunControlCommand(command);
}

}  // namespace mb::app
