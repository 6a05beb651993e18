// A component that writes every lifecycle call it receives into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace mb::engine::test {

// Entries read who.what, such as a.awake, and stay in the order the calls came.
struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& who, const std::string& what) { lines.push_back(who + "." + what); }
  // Leaves the journal empty, so a second take returns only what was written since the first.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

class Recorder : public Component {
 public:
  Recorder(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}

 protected:
  void awake() override { j_.add(name_, "awake"); }
  void onEnable() override { j_.add(name_, "enable"); }
  void start() override { j_.add(name_, "start"); }
  void fixedUpdate() override { j_.add(name_, "fixed"); }
  void update() override { j_.add(name_, "update"); }
  void lateUpdate() override { j_.add(name_, "late"); }
  void onDisable() override { j_.add(name_, "disable"); }
  void onDestroy() override { j_.add(name_, "destroy"); }
  void onQuit() override { j_.add(name_, "quit"); }
  void onPause(bool p) override { j_.add(name_, p ? "pause" : "resume"); }
  void onFocus(bool f) override { j_.add(name_, f ? "focus" : "blur"); }

 private:
  // Held by reference, so the journal must outlive the recorder: onDestroy still writes to it
  // while an engine is being torn down. Tests therefore declare the Journal before the Engine.
  Journal& j_;
  std::string name_;
};

}  // namespace mb::engine::test
