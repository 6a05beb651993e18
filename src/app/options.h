// The command line of the memeboard program.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mb::app {

struct Options {
  bool headless = false;
  std::string script;      // automation script file, "-" for stdin
  std::string dataDir;     // app data folder; empty = the XDG default
  std::string downloadDir; // public download folder; empty = the XDG download folder
  std::string demo;        // "ui" opens the widget gallery instead of the app
  std::string screenshot;  // PNG written after the run (headless) or on quit
  double frameStep = 1.0 / 60;
  std::string audio = "sdl";  // "sdl" or "null"; headless always uses null
  std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
  int postReminder = 0;          // --post-reminder ID: post that reminder and exit (run by its timer)
  bool removeReminders = false;  // --remove-reminders: remove every scheduled reminder and exit
  // --play NAME, --stop, --random, --page N: a command for the app running on this data folder
  // ("play NAME", "stop", "random", "page N"); empty for none.
  std::string control;
  bool help = false;
  bool version = false;  // print "memeboard VERSION" and exit
};

// Parses argv; on a bad command line returns nothing and fills `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usage();

}  // namespace mb::app
