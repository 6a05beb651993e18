/*
 * Guards the widget's hooks and tracks one press and one drag. Starting either needs an active,
 * enabled and interactable widget and sets a flag; the calls that follow check that flag, so a
 * release, cancel or drag end without its start does nothing. Ending calls clear the flag even
 * when the widget is disabled, and then skip the hook.
 */
#include "platform/ui/widget.h"

namespace mb::ui {

void Widget::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // Ends the press silently: the later release finds no press, so only onInteractableChanged()
  // tells the widget.
  if (!on) pressed_ = false;
  onInteractableChanged();
}

bool Widget::hitTest(Vec2 local, Vec2 size) const {
  return local.x >= 0 && local.y >= 0 && local.x <= size.x && local.y <= size.y;
}

void Widget::dispatchPointerDown(const PointerEvent& e) {
  if (!isActiveAndEnabled() || !interactable_) return;
  pressed_ = true;
  onPointerDown(e);
}

void Widget::dispatchPointerUp(const PointerEvent& e) {
  if (!pressed_) return;
  // Cleared before the hook, which therefore sees pressed() as false.
  pressed_ = false;
  if (isActiveAndEnabled()) onPointerUp(e);
}

void Widget::dispatchClick(const PointerEvent& e) {
  if (!isActiveAndEnabled() || !interactable_) return;
  onClick(e);
}

void Widget::dispatchPressCancelled() {
  if (!pressed_) return;
  pressed_ = false;
  if (isActiveAndEnabled()) onPressCancelled();
}

void Widget::dispatchBeginDrag(const PointerEvent& e) {
  if (!isActiveAndEnabled() || !interactable_) return;
  dragging_ = true;
  onBeginDrag(e);
}

void Widget::dispatchDrag(const PointerEvent& e) {
  if (!dragging_ || !isActiveAndEnabled()) return;
  onDrag(e);
}

void Widget::dispatchEndDrag(const PointerEvent& e) {
  if (!dragging_) return;
  dragging_ = false;
  if (isActiveAndEnabled()) onEndDrag(e);
}

bool Widget::dispatchKey(std::string_view key) {
  if (!isActiveAndEnabled() || !interactable_) return false;
  return onKey(key);
}

bool Widget::dispatchText(std::string_view utf8) {
  if (!isActiveAndEnabled() || !interactable_) return false;
  return onText(utf8);
}

}  // namespace mb::ui
