/*
 * Lays out children in grids, rows and columns by writing their RectTransforms. Measuring in
 * contentSize and placing in arrange both start from layoutChildren, so they agree on which
 * children count. Positions are worked out rightwards and downwards from the group's top-left
 * corner, and place converts them to anchored positions with y up. fitSelf instead resizes the
 * group to its content.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace mb::ui {

std::vector<engine::SceneObject*> LayoutGroup::layoutChildren(const engine::SceneObject& self) {
  std::vector<engine::SceneObject*> out;
  for (auto* child : self.children()) {
    if (child->isDestroyed() || !child->activeSelf()) continue;
    auto* element = child->get<LayoutElement>();
    // A disabled LayoutElement has no say, so its child is laid out as usual.
    if (element && element->enabled() && element->ignoreLayout) continue;
    out.push_back(child);
  }
  return out;
}

Vec2 LayoutGroup::preferredSize(const engine::SceneObject& child) {
  Vec2 size = child.rect().size;
  if (auto* e = child.get<LayoutElement>(); e && e->enabled()) {
    // A negative value means no preference; zero is a real size.
    if (e->preferredWidth >= 0) size.x = e->preferredWidth;
    if (e->preferredHeight >= 0) size.y = e->preferredHeight;
  }
  return size;
}

void LayoutGroup::place(engine::SceneObject& child, float x, float y, float w, float h) {
  RectTransform& r = child.rect();
  r.anchorMin = r.anchorMax = {0, 1};
  r.size = {w, h};
  // With x 10, y 20, a 100x40 child and pivot 0.5, the position is (60, -40).
  r.position = {x + w * r.pivot.x, -(y + h * (1 - r.pivot.y))};
}

void LayoutGroup::fitSelf(engine::SceneObject& self, Vec2 parentSize) {
  if (!fitContent) return;
  RectTransform& r = self.rect();
  Vec2 content = contentSize(self, r.size);
  // Size is added to the anchored region, so that region is taken off: content 300 stretched
  // across a 500 wide parent stores -200.
  if (fitsWidth()) r.size.x = content.x - (r.anchorMax.x - r.anchorMin.x) * parentSize.x;
  if (fitsHeight()) r.size.y = content.y - (r.anchorMax.y - r.anchorMin.y) * parentSize.y;
}

// ---- grid

int GridLayout::columnCount(float width, size_t childCount) const {
  int cols = columns;
  if (cols <= 0) {
    float inner = width - padding.left - padding.right;
    // Adding one spacing lets every column count as cell plus gap: inner 320, cells 100 and
    // spacing 10 give 330 / 110 = 3. The small extra keeps rounding from dropping a column that
    // fits exactly.
    cols = static_cast<int>(std::floor((inner + spacing.x + 1e-3f) / (cellSize.x + spacing.x)));
  }
  cols = std::max(cols, 1);
  // Capping at the child count lets a short single row be aligned by its real width; the minimum
  // of 1 keeps the row divisions valid.
  return std::min(cols, std::max<int>(1, static_cast<int>(childCount)));
}

Vec2 GridLayout::contentSize(const engine::SceneObject& self, Vec2 currentSize) const {
  size_t n = layoutChildren(self).size();
  int cols = columnCount(currentSize.x, n);
  // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  int rows = n == 0 ? 0 : static_cast<int>((n + cols - 1) / cols);
  float w = padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
  float h = padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  return {w, h};
}

void GridLayout::arrange(engine::SceneObject& self, Vec2 size) {
  auto children = layoutChildren(self);
  if (children.empty()) return;
  int cols = columnCount(size.x, children.size());
  int rows = static_cast<int>((children.size() + cols - 1) / cols);
  float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
  float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  float innerW = size.x - padding.left - padding.right, innerH = size.y - padding.top - padding.bottom;
  float x0 = padding.left + (innerW - blockW) * alignX(childAlignment);
  // y0 runs downwards, hence the reversed vertical factor.
  float y0 = padding.top + (innerH - blockH) * (1 - alignY(childAlignment));
  for (size_t i = 0; i < children.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    place(*children[i], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize.x,
          cellSize.y);
  }
}

// ---- rows and columns

Vec2 LinearLayout::contentSize(const engine::SceneObject& self, Vec2 currentSize) const {
  auto children = layoutChildren(self);
  float main = 0, cross = 0;
  for (auto* c : children) {
    Vec2 p = preferredSize(*c);
    main += horizontal_ ? p.x : p.y;
    cross = std::max(cross, horizontal_ ? p.y : p.x);
  }
  // Guarded because the unsigned count minus one would wrap for an empty group.
  if (!children.empty()) main += spacing * static_cast<float>(children.size() - 1);
  // Across its direction the group can grow to fit but keeps its current size if that is larger.
  if (horizontal_) return {padding.left + padding.right + main, std::max(currentSize.y, padding.top + padding.bottom + cross)};
  return {std::max(currentSize.x, padding.left + padding.right + cross), padding.top + padding.bottom + main};
}

void LinearLayout::arrange(engine::SceneObject& self, Vec2 size) {
  auto children = layoutChildren(self);
  if (children.empty()) return;
  float innerW = size.x - padding.left - padding.right, innerH = size.y - padding.top - padding.bottom;
  float total = spacing * static_cast<float>(children.size() - 1);
  for (auto* c : children) total += horizontal_ ? preferredSize(*c).x : preferredSize(*c).y;
  float ax = alignX(childAlignment), ay = 1 - alignY(childAlignment);
  // Leftover space goes before the first child as a whole; the gaps stay at `spacing`.
  float cursor = horizontal_ ? padding.left + (innerW - total) * ax : padding.top + (innerH - total) * ay;
  for (auto* c : children) {
    Vec2 p = preferredSize(*c);
    if (horizontal_) {
      // A child filling the cross size leaves no remainder, so alignment doesn't move it.
      float h = controlCrossSize ? innerH : p.y;
      place(*c, cursor, padding.top + (innerH - h) * ay, p.x, h);
      cursor += p.x + spacing;
    } else {
      float w = controlCrossSize ? innerW : p.x;
      place(*c, padding.left + (innerW - w) * ax, cursor, w, p.y);
      cursor += p.y + spacing;
    }
  }
}

}  // namespace mb::ui
