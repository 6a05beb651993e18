// Input: turns pointer and key events into widget events. Main thread only.
//
// The screen (mouse, touch) and the automation (tap, drag) both come through here, so a scripted tap
// does exactly what a real click does. Positions are screen pixels (y down, as the canvases were last
// given). One pointer at a time: a second press ends the first gesture.
//
// A gesture: the press goes to the widgets hit under the pointer (see widget.h); once the pointer has
// travelled dragThreshold pixels from the press, the press is cancelled (no click will follow) and a
// drag begins on the nearest widget that wants drags; on release either the drag ends or, if the
// pointer is still over a pressed widget, that widget is clicked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/ui/canvas.h"

namespace mb::ui {

// Whether the user is interacting in engine frame `frame`: a pointer is held down, or a press, a key or
// a wheel notch came in just before that frame. Idle-time features ask it; pointer motion alone is no
// interaction.
bool userInteracting(uint64_t frame);
// Whether the key-hint modifier (Alt) is held now: tiles then show the keys that play them.
bool keyHintsHeld();

class Input {
 public:
  explicit Input(engine::Engine& engine) : engine_(engine) {}
  // What it recorded for userInteracting and keyHintsHeld goes with it.
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  float dragThreshold = 10.f;  // screen pixels

  void pointerDown(float x, float y);
  void pointerMove(float x, float y);
  void pointerUp(float x, float y);
  // Mouse wheel notches (y up) over a point: goes to the scroll view under it.
  void wheel(float x, float y, float dx, float dy);
  // Key names as SDL spells them ("Escape", "Return", "Left"; Tab with Shift held is "Shift+Tab").
  // Goes to the topmost widget that uses it, else raises unhandledKey. True when a widget used it.
  bool key(std::string_view name);
  Event<std::string>::Id addUnhandledKeyListener(std::function<void(std::string)> l) {
    return unhandledKey_.subscribe(std::move(l));
  }
  void removeUnhandledKeyListener(Event<std::string>::Id id) { unhandledKey_.unsubscribe(id); }

  // Typed text (UTF-8, as the keyboard layout made it): to the topmost widget that takes it.
  void text(std::string_view utf8);
  // The key-hint modifier went down or up.
  void setHintModifier(bool held);

  // Whether a press at the object's on-screen centre would reach an interactable widget on it, inside
  // it or around it: what tap would do, without pressing.
  bool reachable(const engine::SceneObject& object) const;
  // Press and release at the object's on-screen centre. False when the object is inactive, off any
  // canvas, or the press did not reach an interactable widget on it, inside it or around it
  // (a popup's backdrop over it took the press, say).
  bool tap(engine::SceneObject& object);
  // Press at the object's centre, move by (dx, dy) canvas units (y up) in steps, release. False when
  // the object cannot be reached, as for tap.
  bool drag(engine::SceneObject& object, float dx, float dy);
  // The object's centre on screen; none when it is inactive or not on an active canvas.
  std::optional<Vec2> screenCenter(const engine::SceneObject& object) const;
  // Whether a press at the object's centre would go first to it (or to a widget inside or around it):
  // nothing lies over it. Presses nothing.
  bool uncovered(const engine::SceneObject& object) const;

  bool isPointerDown() const { return gesture_.has_value(); }
  bool isDragging() const { return gesture_ && gesture_->dragging; }

 private:
  struct Gesture {
    Vec2 press, last;
    std::vector<engine::Ref<Widget>> pressed;
    engine::Ref<Widget> dragger;
    bool dragging = false;
  };
  struct Hit {
    std::vector<Widget*> pointer;  // nearest pointer handler of each target, topmost first
    Widget* drag = nullptr;        // nearest drag handler of the topmost target that has one
  };
  Hit hitTest(Vec2 screen) const;
  // Offers an event to every widget, topmost canvas and widget first, until one takes it.
  bool offerTopmostFirst(const std::function<bool(Widget&)>& takes);
  bool reaches(const engine::SceneObject& object, const std::vector<engine::Ref<Widget>>& handlers) const;
  PointerEvent event(Vec2 at) const;

  engine::Engine& engine_;
  std::optional<Gesture> gesture_;
  Event<std::string> unhandledKey_;
};

}  // namespace mb::ui
