// The automation language: one command per line, run against a live engine.
//
//   frames N | wait SECONDS | tap PATH | drag PATH DX DY | key NAME | clock YYYY-MM-DDTHH:MM:SS
//   network on|off | pref KEY | expect-pref KEY VALUE | set-pref KEY VALUE | find PATH
//   expect-active PATH | expect-inactive PATH | text PATH | expect-text PATH TEXT | tree [PATH]
//   log-expect TEXT | screenshot FILE | quit
//
// Blank lines and lines starting with '#' are skipped. The first failing command stops the run with
// one line that names the line number and the reason. Main thread only.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace mb::automation {

// What the interpreter needs from the rest of the program. Hooks left empty make their commands fail
// with "not available".
struct ScriptHooks {
  std::function<void()> frame;  // runs one frame of the program's loop
  std::function<bool(engine::SceneObject&, std::string& error)> tap;
  std::function<bool(engine::SceneObject&, float dx, float dy, std::string& error)> drag;
  std::function<bool(const std::string& key, std::string& error)> key;
  std::function<bool(const std::string& file, std::string& error)> screenshot;
  std::function<void(bool reachable)> network;
  std::function<std::optional<std::string>(engine::SceneObject&)> text;  // what a label shows
};

struct ScriptResult {
  bool ok = true;
  bool quit = false;
  std::string error;  // "line 3: expect-active **/PopupScreen: inactive"
};

class ScriptRunner {
 public:
  ScriptRunner(engine::Engine& engine, ScriptHooks hooks, std::ostream& out);

  ScriptResult run(std::istream& in);
  // Runs one command; `number` only labels errors.
  ScriptResult runLine(const std::string& line, int number = 0);

 private:
  bool dispatch(const std::string& cmd, const std::string& rest, std::string& error, bool& quit);
  engine::SceneObject* findOne(const std::string& path, std::string& error) const;
  std::string describeObject(engine::SceneObject* o) const;
  void printTree(engine::SceneObject& o, int depth) const;

  engine::Engine& engine_;
  ScriptHooks hooks_;
  std::ostream& out_;
  size_t logMark_ = 0;
};

}  // namespace mb::automation
