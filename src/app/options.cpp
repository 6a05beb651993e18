/*
 * Turns the command line into an Options value in one pass from left to right. The first bad
 * argument ends the pass with a message in error and no options; the choices are only recorded
 * here, and the program acts on them later. A repeated option overwrites its earlier value, except
 * that --set pairs add up and a second control command is refused. Whether a named file or folder
 * exists is not checked here.
 */
#include "app/options.h"

#include <cstdlib>
#include <string_view>

namespace mb::app {

// Kept in step with parseOptions by hand: a new option needs a branch there and a line here.
const char* usage() {
  return "usage: memeboard [options]\n"
         "  --version             print the name and version and exit\n"
         "  --headless            run on a virtual clock with no window and no sound device\n"
         "  --script FILE         run an automation script (- reads stdin); exits non-zero on failure\n"
         "  --data-dir DIR        app data folder (default $XDG_DATA_HOME/memeboard)\n"
         "  --download-dir DIR    download folder for saved sounds (default: the XDG download folder)\n"
         "  --demo ui             open the widget gallery\n"
         "  --screenshot FILE     write a PNG of the last frame when the run ends\n"
         "  --frame-step SECONDS  headless frame step (default 1/60)\n"
         "  --audio sdl|null      sound device (default sdl)\n"
         "  --set KEY=VALUE       override a deployment setting (for example content_base_url)\n"
         "  --post-reminder ID    post a scheduled reminder now and exit (what its systemd timer runs)\n"
         "  --remove-reminders    remove every scheduled reminder, its systemd units and the schedule, and exit\n"
         "  --play NAME           play a meme (its id or caption) in the running app; starts it if none runs\n"
         "  --stop | --random     stop everything / play a random meme in the running app\n"
         "  --page N              show page N in the running app\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like, so "--script --headless" names a script
    // called "--headless". It moves i on, so the loop does not read the value as an option; on
    // false, error is already filled.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (arg == "--download-dir") {
      if (!value(o.downloadDir)) return std::nullopt;
    } else if (arg == "--demo") {
      if (!value(o.demo)) return std::nullopt;
      // The comma expression fills error and then yields the empty result, all in one return.
      if (o.demo != "ui") return error = "unknown demo: " + o.demo, std::nullopt;
    } else if (arg == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (arg == "--frame-step") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      o.frameStep = std::strtod(v.c_str(), &end);
      // strtod stops at the first character it cannot use, so "0.5s" is refused, and so is "1/60",
      // where it stops at the slash. An empty value reads as 0 and fails the range. The range is
      // written as a negated test so that NaN, which fails every comparison, is refused too.
      if (*end || !(o.frameStep > 0 && o.frameStep <= 1)) return error = "bad --frame-step: " + v, std::nullopt;
    } else if (arg == "--audio") {
      if (!value(o.audio)) return std::nullopt;
      if (o.audio != "sdl" && o.audio != "null") return error = "unknown audio device: " + o.audio, std::nullopt;
    } else if (arg == "--play" || arg == "--page") {
      if (!value(v)) return std::nullopt;
      if (v.empty() || v.find('\n') != std::string::npos)
        return error = std::string(arg) + " needs a value", std::nullopt;
      // There is room for one command, so even "--stop --stop" is refused.
      if (!o.control.empty()) return error = "give one of --play, --stop, --random, --page", std::nullopt;
      // Dropping the two dashes leaves the command word: "--page 3" becomes "page 3". The page is
      // not checked to be a number here.
      o.control = std::string(arg.substr(2)) + " " + v;
    } else if (arg == "--stop" || arg == "--random") {
      if (!o.control.empty()) return error = "give one of --play, --stop, --random, --page", std::nullopt;
      o.control = std::string(arg.substr(2));
    } else if (arg == "--set") {
      if (!value(v)) return std::nullopt;
      // The first equals sign splits the pair, so "a=b=c" sets a to "b=c" and "a=" sets it to an
      // empty value; an empty key is refused.
      auto eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return error = "--set expects KEY=VALUE", std::nullopt;
      o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (arg == "--post-reminder") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      long id = std::strtol(v.c_str(), &end, 10);
      // 0 stands for no reminder in Options, so it cannot be an id, and an empty value, which
      // reads as 0, is refused with it. A number too large for long is clamped by strtol and fails
      // the upper limit, which also keeps the cast to int exact.
      if (*end || id <= 0 || id > 1000000) return error = "bad --post-reminder: " + v, std::nullopt;
      o.postReminder = static_cast<int>(id);
    } else if (arg == "--remove-reminders") {
      o.removeReminders = true;
    } else {
      error = "unknown option: " + std::string(arg);
      return std::nullopt;
    }
  }
  // Done after the loop so that it wins in either order: "--headless --audio sdl" still ends up
  // with null.
  if (o.headless) o.audio = "null";
  return o;
}

}  // namespace mb::app
