/*
 * Runs systemctl for the user's manager, with one helper that builds the argument list and judges
 * the result. A failed daemon-reload clears available_, after which the helper returns before
 * running anything; a failed start or stop is only logged. Calling reload first therefore settles
 * whether later calls run at all.
 */
#include "platform/os/desktop/systemd_user.h"

#include "platform/store/log.h"

namespace mb::os {

bool SystemdUser::reload() { return systemctl({"daemon-reload"}); }

void SystemdUser::start(const std::vector<std::string>& units) {
  if (units.empty()) return;
  std::vector<std::string> args{"start"};
  args.insert(args.end(), units.begin(), units.end());
  systemctl(std::move(args));
}

void SystemdUser::stop(const std::vector<std::string>& units) {
  if (units.empty()) return;
  std::vector<std::string> args{"stop"};
  args.insert(args.end(), units.begin(), units.end());
  systemctl(std::move(args));
}

bool SystemdUser::systemctl(std::vector<std::string> args) {
  if (!available_) return false;
  std::vector<std::string> argv{"systemctl", "--user"};
  argv.insert(argv.end(), args.begin(), args.end());
  store::Result<std::string> ran = run_(argv);
  if (ran) return true;
  // args.front() is the verb, so callers must pass at least one argument.
  if (args.front() == "daemon-reload") {
    available_ = false;
    log::warning("no user systemd (" + ran.error() + "): reminders stay scheduled and their timers start with the next login");
  } else {
    log::info("systemctl --user " + args.front() + " failed");  // a unit that was not loaded: nothing to do
  }
  return false;
}

}  // namespace mb::os
