// Buttons, toggles and sliders. Main thread only.
//
// All three are Selectables: they tint a target graphic (by default the Graphic on their own object)
// by state — normal, pressed (darker), not interactable (faded) — and shrink slightly while pressed.
// Clicks come only through the widget event path (ui::Input), so the automation's `tap` and a real
// mouse click do the same thing.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/ui/graphic.h"

namespace mb::ui {

class Selectable : public Widget {
 public:
  Color normalTint{1, 1, 1, 1};
  Color pressedTint{0.8f, 0.8f, 0.82f, 1};
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.55f};
  float pressedScale = 0.95f;

  // The graphic tinted by state; null keeps the one found on this object when it wakes.
  void setTargetGraphic(Graphic* g);
  Graphic* targetGraphic() const { return target_.get(); }

  bool wantsPointer() const override { return true; }
  float visualScale() const override { return scale_; }

 protected:
  void awake() override;
  void update() override;
  void onPointerDown(const PointerEvent&) override { refreshLook(); }
  void onPointerUp(const PointerEvent&) override { refreshLook(); }
  void onPressCancelled() override { refreshLook(); }
  void onInteractableChanged() override { refreshLook(); }
  void onDisable() override;
  void refreshLook();

 private:
  engine::Ref<Graphic> target_;
  float scale_ = 1;
};

class Button : public Selectable {
 public:
  using Listener = std::function<void()>;
  Event<>::Id addClickListener(Listener listener) { return clicked_.subscribe(std::move(listener)); }
  void removeClickListener(Event<>::Id id) { clicked_.unsubscribe(id); }
  void removeAllClickListeners() { clicked_.clear(); }
  bool hasClickListeners() const { return clicked_.hasSubscribers(); }

  // A key (as ui::Input names it, e.g. "Escape", "Return") that clicks the button while it is active.
  std::string shortcutKey;

 protected:
  void onClick(const PointerEvent&) override { clicked_(); }
  bool onKey(std::string_view key) override;

 private:
  Event<> clicked_;
};

// On or off; a click flips it. `checkmark` (any object) is shown only while on.
class Toggle : public Selectable {
 public:
  bool isOn() const { return on_; }
  // Raises the change event when the value changes and `notify` is set.
  void setIsOn(bool on, bool notify = true);
  void setCheckmark(engine::SceneObject* object);

  Event<bool>::Id addValueChangedListener(std::function<void(bool)> l) { return changed_.subscribe(std::move(l)); }
  void removeAllValueChangedListeners() { changed_.clear(); }

 protected:
  void awake() override;
  void onClick(const PointerEvent&) override { setIsOn(!on_); }

 private:
  void showCheckmark();
  bool on_ = false;
  engine::ObjectHandle checkmark_;
  Event<bool> changed_;
};

// A value from 0 to 1 set by pressing or dragging along the slider's width. The fill object's right
// anchor and the handle object's anchors follow the value.
class Slider : public Selectable {
 public:
  float value() const { return value_; }
  void setValue(float v, bool notify = true);
  void setFill(engine::SceneObject* object);
  void setHandle(engine::SceneObject* object);

  Event<float>::Id addValueChangedListener(std::function<void(float)> l) { return changed_.subscribe(std::move(l)); }
  void removeAllValueChangedListeners() { changed_.clear(); }

  bool wantsDrag() const override { return true; }

 protected:
  void awake() override;
  void onPointerDown(const PointerEvent& e) override;
  void onBeginDrag(const PointerEvent& e) override { setFromPointer(e.position); }
  void onDrag(const PointerEvent& e) override { setFromPointer(e.position); }

 private:
  void setFromPointer(Vec2 screen);
  void showValue();
  float value_ = 0;
  engine::ObjectHandle fill_, handle_;
  Event<float> changed_;
};

}  // namespace mb::ui
