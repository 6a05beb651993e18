/*
 * Moves a keyboard focus between selectable widgets and marks it with a frame built from scene
 * objects. Each Tab press collects the candidates afresh, finds the current focus among them and
 * steps from there, so widgets that appeared or were covered since need no tracking. The focused
 * object and the ring are both held as handles, since either can be destroyed between key presses.
 * focus() is the single place where the two change together, and it removes the old ring first.
 */
#include "platform/ui/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"

namespace mb::ui {

namespace {

constexpr float kSameRow = 4;  // screen pixels: centres this close in height read as one row

// One edge of the frame: anchored along a side of the ring object.
void bar(engine::SceneObject& ring, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Color color) {
  auto& o = ring.engine().create(name, &ring);
  o.rect().anchorMin = anchorMin;
  o.rect().anchorMax = anchorMax;
  // The midpoint of the anchors, (0.5, 1) for the top bar, makes the bar grow inwards from its
  // side of the ring.
  o.rect().pivot = {(anchorMin.x + anchorMax.x) / 2, (anchorMin.y + anchorMax.y) / 2};
  o.rect().size = size;
  o.rect().position = {0, 0};
  // The bars lie over the focused object and would otherwise take the taps meant for it.
  o.add<Image>(color).setInputFilter(InputFilter::Ignore);
}

}  // namespace

FocusRing::~FocusRing() {
  // engine_ is a plain reference, so it is used only while that engine is still the current one.
  if (engine::Engine::hasCurrent() && &engine::Engine::current() == &engine_) removeRing();
}

bool FocusRing::key(std::string_view name) {
  if (name == "Tab") {
    move(+1);
    return true;
  }
  if (name == "Shift+Tab") {
    move(-1);
    return true;
  }
  if (name == "Return" || name == "Keypad Enter") {
    // Checked again at press time, as something may have covered the object since it took the
    // focus. The key counts as handled even when nothing is tapped.
    if (engine::SceneObject* o = focused(); o && input_.reachable(*o)) input_.tap(*o);
    return true;
  }
  return false;
}

engine::SceneObject* FocusRing::focused() const {
  engine::SceneObject* o = engine_.resolve(focused_);
  return o && !o->isDestroyed() && o->activeInHierarchy() ? o : nullptr;
}

std::vector<engine::SceneObject*> FocusRing::candidates() const {
  struct Entry {
    engine::SceneObject* object;
    Vec2 at;
  };
  std::vector<Entry> entries;
  for (Canvas* canvas : Canvas::all(engine_)) {
    if (!canvas->isActiveAndEnabled()) continue;
    for (Widget* w : canvas->widgetsTopmostFirst()) {
      if (!dynamic_cast<Selectable*>(w) || !w->interactable()) continue;
      engine::SceneObject& o = w->object();
      auto at = input_.screenCenter(o);
      if (!at || !input_.reachable(o)) continue;
      // An object with several Selectables is a single stop for Tab.
      if (std::none_of(entries.begin(), entries.end(), [&o](const Entry& e) { return e.object == &o; }))
        entries.push_back({&o, *at});
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (std::fabs(a.at.y - b.at.y) > kSameRow) return a.at.y < b.at.y;
    return a.at.x < b.at.x;
  });
  std::vector<engine::SceneObject*> out;
  for (const Entry& e : entries) out.push_back(e.object);
  return out;
}

void FocusRing::move(int step) {
  auto list = candidates();
  if (list.empty()) return focus(nullptr);
  auto it = std::find(list.begin(), list.end(), focused());
  const int count = static_cast<int>(list.size());
  // Without a focus in the list, Tab starts at the first entry and Shift+Tab at the last. Adding
  // count keeps the remainder from going negative: stepping back from 0 of 3 gives (0 - 1 + 3) % 3
  // = 2.
  int index = it == list.end() ? (step > 0 ? 0 : count - 1)
                               : (static_cast<int>(it - list.begin()) + step + count) % count;
  focus(list[static_cast<size_t>(index)]);
}

void FocusRing::focus(engine::SceneObject* object) {
  removeRing();
  focused_ = object ? object->handle() : engine::ObjectHandle{};
  if (!object) return;
  auto& ring = engine_.create(kRingName, object);
  ring.rect().stretch();
  ring.rect().size = {thickness, thickness};
  // Keeps a layout group on the focused object from treating the ring as one more item to place.
  ring.add<LayoutElement>().ignoreLayout = true;
  bar(ring, "Top", {0, 1}, {1, 1}, {0, thickness}, color);
  bar(ring, "Bottom", {0, 0}, {1, 0}, {0, thickness}, color);
  bar(ring, "Left", {0, 0}, {0, 1}, {thickness, 0}, color);
  bar(ring, "Right", {1, 0}, {1, 1}, {thickness, 0}, color);
  ring_ = ring.handle();
}

void FocusRing::removeRing() {
  if (engine::SceneObject* ring = engine_.resolve(ring_); ring && !ring->isDestroyed()) {
    ring->setActive(false);
    ring->destroy();
  }
  ring_ = {};
}

}  // namespace mb::ui
