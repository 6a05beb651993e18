/*
 * Runs the state behind pressable widgets. A Selectable eases its scale in update() and recolours
 * its target through refreshLook(), which the press, interactable and disable callbacks share.
 * Toggle and Slider route both user input and calls from code through one setter, which drops an
 * unchanged value, stores a new one, updates the visuals and then raises the event. The objects
 * they drive are kept as handles and resolved at each use.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace mb::ui {

namespace {
// How quickly the pressed scale follows the press, per second.
constexpr float kScaleRate = 28.f;
}  // namespace

// ---- selectable

void Selectable::setTargetGraphic(Graphic* g) {
  target_.reset(g);
  refreshLook();
}

void Selectable::awake() {
  if (!target_) target_.reset(object().get<Graphic>());
  refreshLook();
}

void Selectable::update() {
  float goal = pressed() ? pressedScale : 1.f;
  if (scale_ == goal) return;
  // Covers a fraction of the remaining gap: at 60 frames per second t is about 0.47, so a press
  // goes from 1 to about 0.977 in its first frame. The cap at 1 keeps a frame longer than 1/28 s
  // from overshooting.
  float t = std::min(1.f, engine().time().unscaledDeltaTime * kScaleRate);
  scale_ += (goal - scale_) * t;
  // The easing only approaches its goal; snapping the last bit lets the equality test above end
  // the work.
  if (std::fabs(goal - scale_) < 0.002f) scale_ = goal;
}

void Selectable::onDisable() {
  scale_ = 1;
  refreshLook();
}

void Selectable::refreshLook() {
  Graphic* g = target_.get();
  if (!g) return;
  g->setStateTint(!interactable() ? disabledTint : pressed() ? pressedTint : normalTint);
}

// ---- button

bool Button::onKey(std::string_view key) {
  if (shortcutKey.empty() || key != shortcutKey) return false;
  clicked_();
  return true;
}

// ---- toggle

void Toggle::setIsOn(bool on, bool notify) {
  if (on_ == on) return;
  on_ = on;
  showCheckmark();
  if (notify) changed_(on_);
}

void Toggle::setCheckmark(engine::SceneObject* object) {
  checkmark_ = object ? object->handle() : engine::ObjectHandle{};
  showCheckmark();
}

void Toggle::awake() {
  Selectable::awake();
  showCheckmark();
}

void Toggle::showCheckmark() {
  if (!checkmark_) return;
  if (auto* mark = engine::Engine::current().resolve(checkmark_)) mark->setActive(on_);
}

// ---- slider

void Slider::setValue(float v, bool notify) {
  v = std::clamp(v, 0.f, 1.f);
  // Compared after clamping, so a drag past the end (1.4 becomes 1) raises no event when the value
  // is already 1.
  if (v == value_) return;
  value_ = v;
  showValue();
  if (notify) changed_(value_);
}

void Slider::setFill(engine::SceneObject* object) {
  fill_ = object ? object->handle() : engine::ObjectHandle{};
  showValue();
}

void Slider::setHandle(engine::SceneObject* object) {
  handle_ = object ? object->handle() : engine::ObjectHandle{};
  showValue();
}

void Slider::awake() {
  Selectable::awake();
  showValue();
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  setFromPointer(e.position);
}

void Slider::setFromPointer(Vec2 screen) {
  auto* canvas = Canvas::of(object());
  if (!canvas) return;
  auto g = canvas->geometryOf(object());
  if (!g || g->size.x <= 0) return;
  if (auto local = screenToLocal(*g, screen)) setValue(local->x / g->size.x);
}

void Slider::showValue() {
  auto& engine = engine::Engine::current();
  if (auto* fill = fill_ ? engine.resolve(fill_) : nullptr) {
    fill->rect().anchorMin.x = 0;
    fill->rect().anchorMax.x = value_;
  }
  if (auto* handle = handle_ ? engine.resolve(handle_) : nullptr) {
    handle->rect().anchorMin.x = value_;
    handle->rect().anchorMax.x = value_;
  }
}

}  // namespace mb::ui
