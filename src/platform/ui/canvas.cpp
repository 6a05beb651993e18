/*
 * Turns the scene tree into a flat list of nodes in draw order, with a screen transform and clip
 * for each. walk() rebuilds that list in nodes_, applying layout groups as it descends; drawing
 * reads it forwards, while hit testing and widget listing read it backwards to get the topmost
 * first. geometryOf() instead follows the parent chain and runs no layout, so it sees rectangles
 * as the last walk left them. The returned list is shared state: a new walk overwrites it.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace mb::ui {

namespace {

// The determinant is an area factor, so this corresponds to a uniform scale of 0.00001.
constexpr float kDegenerate = 1e-10f;

template <class T>
T* enabledComponent(const engine::SceneObject& o) {
  for (auto& c : o.components())
    if (!c->isDestroyed() && c->enabled())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

// Scales multiply: two enabled widgets at 0.95 on one object shrink it to 0.9025.
float visualScaleOf(const engine::SceneObject& o) {
  float s = 1;
  for (auto& c : o.components())
    if (auto* w = dynamic_cast<Widget*>(c.get()); w && !w->isDestroyed() && w->enabled()) s *= w->visualScale();
  return s;
}

// Strict comparisons, so rectangles that merely share an edge do not intersect. With y down, top()
// is the edge with the larger y, lower on the screen.
bool intersects(const Rect& a, const Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.top() && b.y < a.top();
}

}  // namespace

NodeGeometry childGeometry(const NodeGeometry& parent, const engine::SceneObject& child) {
  Rect inParent = rectInParent(child.rect(), parent.size);
  Affine local = localToParent(child.rect(), inParent, visualScaleOf(child));
  return {parent.toScreen * local, {inParent.w, inParent.h}};
}

Rect screenBounds(const NodeGeometry& g) {
  // Takes the extremes of the four corners because the transform may rotate, and the canvas flips
  // y, so the local origin is not the top-left on screen.
  Vec2 p[4] = {g.toScreen.apply({0, 0}), g.toScreen.apply({g.size.x, 0}), g.toScreen.apply({0, g.size.y}),
               g.toScreen.apply(g.size)};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<Vec2> screenToLocal(const NodeGeometry& g, Vec2 screen) {
  auto inv = g.toScreen.inverse();
  if (!inv) return std::nullopt;
  return inv->apply(screen);
}

void Canvas::setScreenSize(int width, int height) {
  // A size of 0, as a minimised window may report, becomes 1, which keeps the scale from falling
  // to zero.
  screenW_ = std::max(1, width);
  screenH_ = std::max(1, height);
}

float Canvas::scale() const {
  // The smaller ratio wins so both sides fit: a 1080 x 2400 screen gives min(1, 1.25) = 1 for the
  // default reference, leaving 240 pixels above and below.
  return std::min(static_cast<float>(screenW_) / reference_.x, static_cast<float>(screenH_) / reference_.y);
}

Rect Canvas::screenArea() const {
  float s = scale(), w = reference_.x * s, h = reference_.y * s;
  return {(static_cast<float>(screenW_) - w) * 0.5f, (static_cast<float>(screenH_) - h) * 0.5f, w, h};
}

Affine Canvas::canvasToScreen() const {
  Rect area = screenArea();
  float s = scale();
  // Negative y scale turns y-up canvas units into y-down pixels. On that 1080 x 2400 screen,
  // canvas y 0 lands at 2160 and y 1920 at 240.
  return {s, 0, 0, -s, area.x, area.y + area.h};
}

NodeGeometry Canvas::rootGeometry() const { return {canvasToScreen(), reference_}; }

void Canvas::visit(engine::SceneObject& o, const NodeGeometry& parent, const std::optional<Rect>& clip,
                   const std::optional<Vec2>& hit) {
  if (o.isDestroyed() || !o.activeSelf()) return;
  auto* group = enabledComponent<LayoutGroup>(o);
  // Must run before childGeometry(), which reads the rectangle that the group may resize here.
  if (group) group->fitSelf(o, parent.size);
  NodeGeometry g = childGeometry(parent, o);
  // The transform has no usable inverse at this scale, and descendants inherit it, so the whole
  // subtree is dropped.
  if (std::fabs(g.toScreen.determinant()) < kDegenerate) return;
  // Stores the clip inherited from above: a mask's own graphics are not cut by its own rectangle,
  // just its descendants.
  nodes_.push_back({&o, g, clip});
  std::optional<Rect> inner = clip;
  if (enabledComponent<RectMask>(o)) {
    Rect bounds = screenBounds(g);
    // Nested masks intersect, so an inner mask can narrow the visible area but never widen it.
    inner = clip ? clip->intersect(bounds) : bounds;
    // Nothing under a mask can be hit outside it, so a hit test there leaves what it hides alone.
    if (hit && !inner->contains(*hit)) return;
  }
  // The children's rectangles are placed before the loop below derives geometry from them.
  if (group) group->layOut(o, g.size);
  for (auto* child : o.children()) visit(*child, g, inner, hit);
}

const std::vector<Canvas::Node>& Canvas::walk(const std::optional<Vec2>& hit) {
  nodes_.clear();
  engine::SceneObject& root = object();
  if (!root.activeInHierarchy()) return nodes_;
  NodeGeometry g = rootGeometry();
  nodes_.push_back({&root, g, std::nullopt});
  // The root goes through no visit(), so its layout group is applied here; its own rectangle is
  // fixed by the reference resolution and is not fitted.
  if (auto* group = enabledComponent<LayoutGroup>(root)) group->layOut(root, g.size);
  for (auto* child : root.children()) visit(*child, g, std::nullopt, hit);
  return nodes_;
}

void Canvas::buildDrawList(DrawBuilder& out) {
  const auto& nodes = walk();
  Rect screen{0, 0, static_cast<float>(screenW_), static_cast<float>(screenH_)};
  if (background.a > 0) {
    out.setClip(std::nullopt);
    Rect a = screenArea();
    Vec2 pos[4] = {{a.x, a.y}, {a.right(), a.y}, {a.right(), a.top()}, {a.x, a.top()}};
    Color col[4] = {background, background, background, background};
    out.polygon(pos, nullptr, col, 4, nullptr, {});
  }
  for (const auto& node : nodes) {
    Rect bounds = screenBounds(node.geometry);
    // Culls this node alone; its children are separate entries and may lie outside their parent's
    // bounds.
    if (!intersects(bounds, node.clip ? node.clip->intersect(screen) : screen)) continue;
    bool clipSet = false;
    for (auto& c : node.object->components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      // The clip is set on the first graphic that draws, so objects without one add no scissor
      // changes and do not break up mergeable triangles.
      if (!clipSet) {
        out.setClip(node.clip);
        clipSet = true;
      }
      g->draw(out, node.geometry);
    }
  }
  // Leaves the builder unclipped for whatever is appended next.
  out.setClip(std::nullopt);
}

std::vector<Widget*> Canvas::hitTest(Vec2 screen) {
  std::vector<Widget*> hits;
  const auto& nodes = walk(screen);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->clip && !it->clip->contains(screen)) continue;
    auto local = screenToLocal(it->geometry, screen);
    if (!local) continue;
    const auto& comps = it->object->components();
    // Later components on an object draw over earlier ones, so they are also asked first.
    for (auto c = comps.rbegin(); c != comps.rend(); ++c) {
      auto* w = dynamic_cast<Widget*>(c->get());
      if (!w || w->inputFilter() == InputFilter::Ignore || !w->isActiveAndEnabled()) continue;
      if (!w->hitTest(*local, it->geometry.size)) continue;
      hits.push_back(w);
      // A Stop widget ends the search; other hits are collected and the search goes on to what
      // lies beneath.
      if (w->inputFilter() == InputFilter::Stop) return hits;
    }
  }
  return hits;
}

std::vector<Widget*> Canvas::widgetsTopmostFirst() {
  std::vector<Widget*> out;
  const auto& nodes = walk();
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const auto& comps = it->object->components();
    for (auto c = comps.rbegin(); c != comps.rend(); ++c)
      if (auto* w = dynamic_cast<Widget*>(c->get()); w && w->isActiveAndEnabled()) out.push_back(w);
  }
  return out;
}

std::optional<NodeGeometry> Canvas::geometryOf(const engine::SceneObject& object) const {
  std::vector<const engine::SceneObject*> chain;
  for (const auto* o = &object; o; o = o->parent()) chain.push_back(o);
  if (chain.back() != &this->object()) return std::nullopt;
  NodeGeometry g = rootGeometry();
  // Starts one past the root, whose geometry comes from the canvas and not from its RectTransform.
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) g = childGeometry(g, **it);
  if (std::fabs(g.toScreen.determinant()) < kDegenerate) return std::nullopt;
  return g;
}

Canvas* Canvas::of(const engine::SceneObject& object) {
  const engine::SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  return root->get<Canvas>();
}

std::vector<Canvas*> Canvas::all(const engine::Engine& engine) {
  std::vector<Canvas*> out;
  for (auto* root : engine.roots()) {
    if (root->isDestroyed() || !root->activeInHierarchy()) continue;
    if (auto* c = root->get<Canvas>(); c && c->isActiveAndEnabled()) out.push_back(c);
  }
  // Stable, so canvases with equal sortOrder keep the order of the engine's roots.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

}  // namespace mb::ui
