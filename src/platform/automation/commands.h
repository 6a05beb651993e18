// The commands of the automation language. A command is a row of `commands()`: its name and the
// function that runs it on the rest of the line. Adding a command is adding a row (and its line in
// docs/automation.md). Handlers return false with `error` set when the command fails.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/script.h"

namespace mb::automation {

using Handler = bool (*)(ScriptContext& ctx, const std::string& args, std::string& error);

struct Command {
  std::string_view name;
  Handler run;
};

std::span<const Command> commands();
const Command* findCommand(std::string_view name);

// Shared by the handlers.
std::string trim(const std::string& s);
std::optional<double> number(const std::string& s);
bool isInteger(const std::string& s);
// `expected` is a value ("0.5" matches 0.50, texts compare exactly) or a bound on a number: "<0.5",
// ">0", "<=1", ">=2".
bool matches(const std::string& actual, const std::string& expected);
// Splits off the first `n` words; the remainder (spaces kept) is returned as `rest`.
std::vector<std::string> words(const std::string& line, size_t n, std::string& rest);
bool unavailable(const char* what, std::string& error);

// Handler groups, by file.
namespace drive {  // commands_drive.cpp: frames, time, input, network, the window, the store, screenshots
bool frames(ScriptContext&, const std::string&, std::string&);
bool frameStep(ScriptContext&, const std::string&, std::string&);
bool wait(ScriptContext&, const std::string&, std::string&);
bool waitUntil(ScriptContext&, const std::string&, std::string&);
bool tap(ScriptContext&, const std::string&, std::string&);
bool tapAt(ScriptContext&, const std::string&, std::string&);
bool dragAt(ScriptContext&, const std::string&, std::string&);
bool press(ScriptContext&, const std::string&, std::string&);
bool redraw(ScriptContext&, const std::string&, std::string&);
bool timed(ScriptContext&, const std::string&, std::string&);
bool drag(ScriptContext&, const std::string&, std::string&);
bool key(ScriptContext&, const std::string&, std::string&);
bool type(ScriptContext&, const std::string&, std::string&);
bool clock(ScriptContext&, const std::string&, std::string&);
bool network(ScriptContext&, const std::string&, std::string&);
bool window(ScriptContext&, const std::string&, std::string&);
bool setPref(ScriptContext&, const std::string&, std::string&);
bool screenshot(ScriptContext&, const std::string&, std::string&);
bool quit(ScriptContext&, const std::string&, std::string&);
}  // namespace drive

namespace check {  // commands_check.cpp: the tree, the store and the log
bool pref(ScriptContext&, const std::string&, std::string&);
bool expectPref(ScriptContext&, const std::string&, std::string&);
bool find(ScriptContext&, const std::string&, std::string&);
bool expectActive(ScriptContext&, const std::string&, std::string&);
bool expectInactive(ScriptContext&, const std::string&, std::string&);
bool expectMissing(ScriptContext&, const std::string&, std::string&);
bool tree(ScriptContext&, const std::string&, std::string&);
bool logExpect(ScriptContext&, const std::string&, std::string&);
bool expectNoLog(ScriptContext&, const std::string&, std::string&);
}  // namespace check

namespace readout {  // commands_readout.cpp: what objects and the player show
bool text(ScriptContext&, const std::string&, std::string&);
bool expectText(ScriptContext&, const std::string&, std::string&);
bool fill(ScriptContext&, const std::string&, std::string&);
bool expectFill(ScriptContext&, const std::string&, std::string&);
bool picture(ScriptContext&, const std::string&, std::string&);
bool expectPicture(ScriptContext&, const std::string&, std::string&);
bool modes(ScriptContext&, const std::string&, std::string&);
bool expectModes(ScriptContext&, const std::string&, std::string&);
bool voices(ScriptContext&, const std::string&, std::string&);
bool soundLatency(ScriptContext&, const std::string&, std::string&);
bool expectVoices(ScriptContext&, const std::string&, std::string&);
bool expectPlaying(ScriptContext&, const std::string&, std::string&);
bool expectSilent(ScriptContext&, const std::string&, std::string&);
}  // namespace readout

}  // namespace mb::automation
