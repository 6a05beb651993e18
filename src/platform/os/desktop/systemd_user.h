// The user's systemd manager, reached through `systemctl --user`. Where there is none (no systemctl, no
// user bus), the first failed call says so once in the log and later calls of the process do nothing:
// the unit files on disk still start with the next login.
//
// Threading: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/os/desktop/run_command.h"

namespace mb::os {

class SystemdUser {
 public:
  explicit SystemdUser(CommandRunner run = runAndRead) : run_(std::move(run)) {}

  // daemon-reload, so rewritten unit files are read again; false when there is no user systemd.
  bool reload();
  void start(const std::vector<std::string>& units);
  void stop(const std::vector<std::string>& units);
  bool available() const { return available_; }

 private:
  bool systemctl(std::vector<std::string> args);

  CommandRunner run_;
  bool available_ = true;
};

}  // namespace mb::os
