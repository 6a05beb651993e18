// Runs the sound server's own command-line tool, pactl, with an argument list (no shell), and hands back
// its exit status and output.
// Threading: any thread; each call is its own process.
#pragma once

#include <string>
#include <vector>

namespace mb::audio::pulse {

struct PactlResult {
  int status = -1;  // exit status; -1 when pactl could not be started or did not exit
  std::string out;
  bool ok() const { return status == 0; }
};

PactlResult runPactl(const std::vector<std::string>& args);

}  // namespace mb::audio::pulse
