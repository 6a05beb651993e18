/*
 * Turns raw pointer, wheel, key and text input into calls on widgets. A press hit-tests the
 * canvases and keeps what it found in gesture_, which later moves and the release work from.
 * Handlers may destroy widgets or change the gesture while events are going out, so widgets are
 * held as Refs and gesture_ is copied, moved out or checked again around dispatches. Keys and text
 * skip hit-testing and are offered to one widget after another. tap and drag go through the same
 * pointer methods, and the file-level state remembers the latest interaction.
 */
#include "platform/ui/input.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/scroll_view.h"

namespace mb::ui {

namespace {
struct Interaction {
  bool held = false;
  uint64_t frame = 0;  // the frame the last press, key or wheel notch counts in
};
Interaction interaction;
bool hintModifierHeld = false;
// The input that recorded them: they go with it, so a later engine's frames never count its presses.
const Input* recordedBy = nullptr;
}  // namespace

bool userInteracting(uint64_t frame) { return interaction.held || interaction.frame == frame; }

bool keyHintsHeld() { return hintModifierHeld; }


namespace {

constexpr int kDragSteps = 8;

// The nearest widget on `from`'s object or above it that passes `wants`, starting with `from`.
template <class Pred>
Widget* nearest(Widget* from, Pred wants) {
  // The starting widget is tested without the active check that the widgets found by the walk must
  // pass.
  if (wants(*from)) return from;
  for (auto* o = &from->object(); o; o = o->parent()) {
    for (auto& c : o->components()) {
      auto* w = dynamic_cast<Widget*>(c.get());
      if (w && w->isActiveAndEnabled() && wants(*w)) return w;
    }
  }
  return nullptr;
}

bool isAncestorOrSelf(const engine::SceneObject* ancestor, const engine::SceneObject* o) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

Input::Hit Input::hitTest(Vec2 screen) const {
  Hit hit;
  auto canvases = Canvas::all(engine_);
  // Walked backwards so that the topmost canvas comes first, the order Hit relies on.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    auto targets = (*it)->hitTest(screen);
    for (auto* target : targets) {
      Widget* handler = nearest(target, [](const Widget& w) { return w.wantsPointer(); });
      // Two targets inside one button both lead to that button; listing it once keeps it from
      // getting the press twice.
      if (handler && std::find(hit.pointer.begin(), hit.pointer.end(), handler) == hit.pointer.end())
        hit.pointer.push_back(handler);
      if (!hit.drag) hit.drag = nearest(target, [](const Widget& w) { return w.wantsDrag(); });
    }
    // A last target that stops input hides the canvases below. With no targets here, or a last one
    // that doesn't stop input, the search goes on to the next canvas.
    if (!targets.empty() && targets.back()->inputFilter() == InputFilter::Stop) break;
  }
  return hit;
}

PointerEvent Input::event(Vec2 at) const {
  // Without a gesture the press point is the current point and the delta is zero.
  Vec2 press = gesture_ ? gesture_->press : at;
  Vec2 last = gesture_ ? gesture_->last : at;
  return {at, press, at - last};
}

void Input::pointerDown(float x, float y) {
  interaction = {true, engine_.time().frameCount + 1};
  recordedBy = this;
  if (gesture_) pointerUp(gesture_->last.x, gesture_->last.y);
  Vec2 p{x, y};
  Hit hit = hitTest(p);
  gesture_ = Gesture{p, p, {}, hit.drag, false};
  for (auto* w : hit.pointer) gesture_->pressed.emplace_back(w);
  // Looping over a copy keeps the iteration valid if a handler ends or replaces the gesture.
  auto pressed = gesture_->pressed;
  PointerEvent e = event(p);
  for (auto& ref : pressed)
    if (auto* w = ref.get()) w->dispatchPointerDown(e);
}

void Input::pointerMove(float x, float y) {
  if (!gesture_) return;
  Vec2 p{x, y};
  // Built before `last` moves on, or the delta would come out as zero.
  PointerEvent e = event(p);
  gesture_->last = p;
  if (gesture_->dragging) {
    if (auto* w = gesture_->dragger.get()) w->dispatchDrag(e);
    return;
  }
  if (distance(gesture_->press, p) < dragThreshold) return;
  gesture_->dragging = true;
  auto pressed = gesture_->pressed;
  for (auto& ref : pressed)
    if (auto* w = ref.get()) w->dispatchPressCancelled();
  // A handler of the cancelled press may have ended the gesture, leaving nothing to drag.
  if (!gesture_) return;
  // The first drag event covers the whole way from the press, so the travel below the threshold
  // isn't lost: pressed at x 100 and moved to 106, then 112, it starts with 12, not 6.
  e.delta = p - gesture_->press;
  if (auto* w = gesture_->dragger.get()) w->dispatchBeginDrag(e);
}

void Input::pointerUp(float x, float y) {
  interaction.held = false;
  if (!gesture_) return;
  Vec2 p{x, y};
  PointerEvent e = event(p);
  // The gesture is taken out before any dispatch, so handlers see no pointer down and may start a
  // new press without disturbing this loop.
  Gesture g = std::move(*gesture_);
  gesture_.reset();
  if (g.dragging) {
    if (auto* w = g.dragger.get()) w->dispatchEndDrag(e);
    return;
  }
  Hit released = hitTest(p);
  for (auto& ref : g.pressed) {
    Widget* w = ref.get();
    if (!w) continue;
    w->dispatchPointerUp(e);
    bool stillOver = std::find(released.pointer.begin(), released.pointer.end(), w) != released.pointer.end();
    // The ref is asked again because the pointer-up handler may have destroyed the widget.
    if (stillOver && ref.get()) w->dispatchClick(e);
  }
}

void Input::wheel(float x, float y, float dx, float dy) {
  // Counts for the coming frame: with frameCount at 41, userInteracting(42) is true.
  interaction.frame = engine_.time().frameCount + 1;
  recordedBy = this;
  auto canvases = Canvas::all(engine_);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    auto targets = (*it)->hitTest({x, y});
    for (auto* target : targets) {
      Widget* w = nearest(target, [](const Widget& w) { return dynamic_cast<const ScrollView*>(&w) != nullptr; });
      if (w) {
        // The cast holds because the predicate has just accepted only ScrollViews.
        static_cast<ScrollView*>(w)->scroll({dx, dy});
        return;
      }
    }
    if (!targets.empty() && targets.back()->inputFilter() == InputFilter::Stop) return;
  }
}

bool Input::offerTopmostFirst(const std::function<bool(Widget&)>& takes) {
  // Recorded before anything is offered, so a key or text that no widget takes still counts as
  // interaction.
  interaction.frame = engine_.time().frameCount + 1;
  recordedBy = this;
  auto canvases = Canvas::all(engine_);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    auto widgets = (*it)->widgetsTopmostFirst();
    // Refs: a handler may destroy widgets further down the list.
    std::vector<engine::Ref<Widget>> refs(widgets.begin(), widgets.end());
    for (auto& ref : refs)
      if (auto* w = ref.get(); w && takes(*w)) return true;
  }
  return false;
}

bool Input::key(std::string_view name) {
  if (offerTopmostFirst([name](Widget& w) { return w.dispatchKey(name); })) return true;
  unhandledKey_(std::string(name));
  return false;
}

void Input::text(std::string_view utf8) {
  offerTopmostFirst([utf8](Widget& w) { return w.dispatchText(utf8); });
}

void Input::setHintModifier(bool held) {
  hintModifierHeld = held;
  recordedBy = this;
}

Input::~Input() {
  // If another Input has recorded since, the shared state is that one's and must stay.
  if (recordedBy != this) return;
  interaction = {};
  hintModifierHeld = false;
  recordedBy = nullptr;
}

bool Input::reachable(const engine::SceneObject& object) const {
  auto center = screenCenter(object);
  if (!center) return false;
  std::vector<engine::Ref<Widget>> handlers;
  for (auto* w : hitTest(*center).pointer) handlers.emplace_back(w);
  return reaches(object, handlers);
}

std::optional<Vec2> Input::screenCenter(const engine::SceneObject& object) const {
  if (object.isDestroyed() || !object.activeInHierarchy()) return std::nullopt;
  auto* canvas = Canvas::of(object);
  if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
  auto g = canvas->geometryOf(object);
  if (!g) return std::nullopt;
  // Half the size is the centre in local units; sending it through toScreen takes in scale, turn
  // and flipped y.
  return g->toScreen.apply(g->size * 0.5f);
}

bool Input::reaches(const engine::SceneObject& object, const std::vector<engine::Ref<Widget>>& handlers) const {
  for (auto& ref : handlers) {
    Widget* w = ref.get();
    if (!w || !w->interactable()) continue;
    const engine::SceneObject* owner = &w->object();
    // Both directions count: a label inside a button is reached through the button, and a panel
    // through a button within it.
    if (isAncestorOrSelf(owner, &object) || isAncestorOrSelf(&object, owner)) return true;
  }
  return false;
}

bool Input::uncovered(const engine::SceneObject& object) const {
  auto center = screenCenter(object);
  if (!center) return false;
  Hit hit = hitTest(*center);
  // Only the front, topmost handler is considered, whereas reachable accepts any handler in the
  // list.
  return !hit.pointer.empty() && reaches(object, {engine::Ref<Widget>(hit.pointer.front())});
}

bool Input::tap(engine::SceneObject& object) {
  auto center = screenCenter(object);
  if (!center) return false;
  pointerDown(center->x, center->y);
  // Must be read between press and release, since pointerUp clears gesture_.
  bool reached = gesture_ && reaches(object, gesture_->pressed);
  pointerUp(center->x, center->y);
  return reached;
}

bool Input::drag(engine::SceneObject& object, float dx, float dy) {
  auto center = screenCenter(object);
  auto* canvas = Canvas::of(object);
  if (!center || !canvas) return false;
  float s = canvas->scale();
  // Canvas y runs up and screen y down: at scale 2, dy 30 becomes -60 pixels.
  Vec2 delta{dx * s, -dy * s};
  pointerDown(center->x, center->y);
  bool reached = gesture_ && (reaches(object, gesture_->pressed) || reaches(object, {gesture_->dragger}));
  // A drag of 160 pixels moves 20 per step, so with the default threshold the first step begins
  // the drag and the other seven continue it.
  for (int i = 1; i <= kDragSteps; ++i) {
    float t = static_cast<float>(i) / kDragSteps;
    pointerMove(center->x + delta.x * t, center->y + delta.y * t);
  }
  pointerUp(center->x + delta.x, center->y + delta.y);
  return reached;
}

}  // namespace mb::ui
