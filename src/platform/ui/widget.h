// Widgets: UI components on scene objects, and the one event path every widget shares.
// Main thread only.
//
// Input reaches a widget only through the dispatch* calls (made by ui::Input). Each does the
// framework's part first (interactable check, press state) and then calls the widget's hook, so a
// widget overrides hooks and never re-implements the bookkeeping.
//
// Hit testing: a widget whose filter is not Ignore is a target over its rectangle. The topmost target
// under the pointer (draw order: later siblings and children on top) takes the event; from there it
// goes to the nearest widget on that object or its parents that wants it (a label on a button reaches
// the button). A Stop target ends the search; a Pass target takes the event and lets the targets
// below it have it too; Ignore is not hit at all (its children still are).
#pragma once

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/geometry.h"

namespace mb::ui {

enum class InputFilter { Stop, Pass, Ignore };

struct PointerEvent {
  Vec2 position;       // screen pixels
  Vec2 pressPosition;  // where this gesture's press began, screen pixels
  Vec2 delta;          // since the previous event of this gesture, screen pixels
};

class Widget : public engine::Component {
 public:
  InputFilter inputFilter() const { return filter_; }
  void setInputFilter(InputFilter f) { filter_ = f; }
  // A widget that is not interactable still blocks the pointer but reacts to nothing.
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool pressed() const { return pressed_ && isActiveAndEnabled(); }

  // Whether a point in this object's local coordinates (see geometry.h) hits the widget.
  virtual bool hitTest(Vec2 local, Vec2 size) const;
  virtual bool wantsPointer() const { return false; }  // press, release, click
  virtual bool wantsDrag() const { return false; }
  // Extra scale for drawing and hit testing (a pressed button shrinks a little).
  virtual float visualScale() const { return 1.f; }

  // The event path, called by ui::Input.
  void dispatchPointerDown(const PointerEvent& e);
  void dispatchPointerUp(const PointerEvent& e);
  void dispatchClick(const PointerEvent& e);
  void dispatchPressCancelled();
  void dispatchBeginDrag(const PointerEvent& e);
  void dispatchDrag(const PointerEvent& e);
  void dispatchEndDrag(const PointerEvent& e);
  bool dispatchKey(std::string_view key);
  bool dispatchText(std::string_view utf8);

 protected:
  explicit Widget(InputFilter filter = InputFilter::Stop) : filter_(filter) {}

  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onClick(const PointerEvent&) {}
  virtual void onPressCancelled() {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
  // True when the key was used.
  virtual bool onKey(std::string_view) { return false; }
  // Typed text (UTF-8); true when it was taken.
  virtual bool onText(std::string_view) { return false; }
  virtual void onInteractableChanged() {}

 private:
  InputFilter filter_;
  bool interactable_ = true;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace mb::ui
