// Automatic layout: a layout group places the active children of its object, in sibling order, each
// frame before drawing. Children are pinned to the group's top-left corner (their anchors are set),
// sized by the group (grid cells) or by their preferred size: a LayoutElement's preferred width and
// height where set, else their RectTransform size. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace mb::ui {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const Padding&, const Padding&) = default;
};

class LayoutElement : public engine::Component {
 public:
  // Negative: not set (the RectTransform size is used).
  float preferredWidth = -1;
  float preferredHeight = -1;
  // Left out of its parent's layout group, which then leaves it where it is.
  bool ignoreLayout = false;
};

class LayoutGroup : public engine::Component {
 public:
  Padding padding;
  Alignment childAlignment = Alignment::TopLeft;
  // Grow or shrink this object along the group's main axis to fit its children.
  bool fitContent = false;

  // Called by the canvas: fitSelf before this object is placed in its parent, layOut once its size
  // is known.
  void fitSelf(engine::SceneObject& self, Vec2 parentSize);
  void layOut(engine::SceneObject& self, Vec2 size) {
    ++layouts_;
    arrange(self, size);
  }
  virtual void arrange(engine::SceneObject& self, Vec2 size) = 0;
  // How many times the canvas has laid this group's children out.
  uint64_t layouts() const { return layouts_; }

  static std::vector<engine::SceneObject*> layoutChildren(const engine::SceneObject& self);
  static Vec2 preferredSize(const engine::SceneObject& child);
  // Puts a child's rectangle at (x, y) from the parent's top-left corner, measured right and down.
  static void place(engine::SceneObject& child, float x, float y, float w, float h);

 protected:
  // The content size along both axes, padding included.
  virtual Vec2 contentSize(const engine::SceneObject& self, Vec2 currentSize) const = 0;
  // Which axes fitContent changes.
  virtual bool fitsWidth() const = 0;
  virtual bool fitsHeight() const = 0;

 private:
  uint64_t layouts_ = 0;
};

// Cells of one size in rows, left to right then top to bottom. `columns` 0: as many as fit the width.
class GridLayout : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int columns = 0;

  void arrange(engine::SceneObject& self, Vec2 size) override;
  int columnCount(float width, size_t childCount) const;

 protected:
  Vec2 contentSize(const engine::SceneObject& self, Vec2 currentSize) const override;
  bool fitsWidth() const override { return false; }
  bool fitsHeight() const override { return true; }
};

// Children in a row (Horizontal) or a column (Vertical) at their preferred sizes; with
// controlCrossSize they are stretched across the group (minus padding).
class LinearLayout : public LayoutGroup {
 public:
  float spacing = 0;
  bool controlCrossSize = false;

  void arrange(engine::SceneObject& self, Vec2 size) override;

 protected:
  explicit LinearLayout(bool horizontal) : horizontal_(horizontal) {}
  Vec2 contentSize(const engine::SceneObject& self, Vec2 currentSize) const override;
  bool fitsWidth() const override { return horizontal_; }
  bool fitsHeight() const override { return !horizontal_; }

 private:
  bool horizontal_;
};

class HorizontalLayout : public LinearLayout {
 public:
  HorizontalLayout() : LinearLayout(true) {}
};

class VerticalLayout : public LinearLayout {
 public:
  VerticalLayout() : LinearLayout(false) {}
};

}  // namespace mb::ui
