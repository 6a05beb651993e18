// FocusRing: keyboard focus over the buttons and switches on screen. Tab moves it to the next one,
// Shift+Tab to the previous one, in reading order (top to bottom, then left to right); Return presses
// the focused one through Input::tap, so a key press is a tap with all its rules. Only what a tap could
// reach takes the focus: a popup's backdrop hides what lies under it.
//
// The ring is a frame of four bars drawn on the focused object, as its last child, so it shows over the
// object and goes with it. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/input.h"

namespace mb::ui {

class FocusRing {
 public:
  static constexpr const char* kRingName = "FocusRing";

  FocusRing(engine::Engine& engine, Input& input) : engine_(engine), input_(input) {}
  ~FocusRing();

  Color color = Color::rgb(0xffd400);
  float thickness = 8;  // local units of the focused object

  // Tab, Shift+Tab and Return; true when the key was one of them.
  bool key(std::string_view name);
  // What the ring is on; null when nothing has the focus (or it went away).
  engine::SceneObject* focused() const;
  // The objects Tab walks through, in order.
  std::vector<engine::SceneObject*> candidates() const;

 private:
  void move(int step);
  void focus(engine::SceneObject* object);
  void removeRing();

  engine::Engine& engine_;
  Input& input_;
  engine::ObjectHandle focused_;
  engine::ObjectHandle ring_;
};

}  // namespace mb::ui
