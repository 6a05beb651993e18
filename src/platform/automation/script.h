// The automation language: one command per line, run against a live engine. The commands are the rows
// of one table (commands.cpp); docs/automation.md lists them.
//
// Blank lines and lines starting with '#' are skipped. The first failing command stops the run with
// one line that names the line number and the reason. Main thread only.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace mb::automation {

enum class PointerPhase { Down, Move, Up };

// What the interpreter needs from the rest of the program. Hooks left empty make their commands fail
// with "not available".
struct ScriptHooks {
  std::function<void()> frame;  // runs one frame of the program's loop
  std::function<void(double seconds)> frameStep;  // the virtual clock's frame from now on (headless runs)
  std::function<bool(engine::SceneObject&, std::string& error)> tap;
  // The pointer pressed, moved or released at a point of the screen, in pixels: what a mouse does.
  std::function<void(PointerPhase, float x, float y)> pointer;
  // Queues a press and release on the object's centre as window events, for the next frame to read.
  std::function<bool(engine::SceneObject&, std::string& error)> press;
  std::function<bool(engine::SceneObject&, float dx, float dy, std::string& error)> drag;
  std::function<bool(const std::string& key, std::string& error)> key;
  std::function<void(const std::string& utf8)> type;  // typed text, as a keyboard layout makes it
  std::function<bool(const std::string& file, std::string& error)> screenshot;
  // Repaints the whole screen (`cold`: text rendered afresh); the milliseconds it took.
  std::function<double(bool cold)> redraw;
  std::function<void(bool reachable)> network;
  // The window minimised (false) or restored (true), through the same path the window system's events take.
  std::function<void(bool visible)> window;
  // Read-outs of an object (or the first of its children that has the thing); none when it has none.
  std::function<std::optional<std::string>(engine::SceneObject&)> text;     // what a label shows
  std::function<std::optional<float>(engine::SceneObject&)> fill;           // a ring's fill, 0..1
  std::function<std::optional<std::string>(engine::SceneObject&)> picture;  // an image's picture name
  std::function<std::optional<bool>(engine::SceneObject&)> playing;         // a tile's sound plays
  // Read-outs of the program.
  std::function<std::string()> modes;  // "loop off spam on"
  std::function<int()> voices;         // sounds playing now
  // Milliseconds from the last press to the first sound handed to the device; none before a sound.
  std::function<std::optional<double>()> soundLatency;
};

struct ScriptResult {
  bool ok = true;
  bool quit = false;
  std::string error;  // "line 3: expect-active **/PopupScreen: inactive"
};

// What a command works on.
struct ScriptContext {
  engine::Engine& engine;
  ScriptHooks hooks;
  std::ostream& out;
  size_t logMark = 0;  // log lines before it were looked at by log-expect or wait-until log
  bool quit = false;

  // The first active match of a pattern, else the first match; none sets error to "missing".
  engine::SceneObject* findOne(const std::string& path, std::string& error) const;
  // "active" when any match is active, else "inactive", or "missing" when nothing matches.
  std::string state(const std::string& path) const;
  // Log lines since logMark containing `text`; a hit moves the mark when `consume` is set.
  bool logged(const std::string& text, bool consume);
};

class ScriptRunner {
 public:
  ScriptRunner(engine::Engine& engine, ScriptHooks hooks, std::ostream& out);

  ScriptResult run(std::istream& in);
  // Runs one command; `number` only labels errors.
  ScriptResult runLine(const std::string& line, int number = 0);

 private:
  ScriptContext context_;
};

}  // namespace mb::automation
