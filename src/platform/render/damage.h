// Damage: the parts of the screen where a new draw list shows something other than the last one, so
// a frame repaints only those. The screen is cut into tiles; each tile's hash mixes, in drawing order,
// every primitive (triangle, text run) whose pixels may touch it together with the scissor in force.
// A tile whose hash is unchanged shows the same pixels; changed tiles merge into a few rectangles.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/draw_list.h"

namespace mb::render {

// Half-open pixel rectangle [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  PixelBox intersect(const PixelBox& o) const;
  bool overlaps(const PixelBox& o) const { return !intersect(o).empty(); }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The pixels drawing between these points may touch: their bounding box, grown by a pixel for
// rounding and texture filtering.
PixelBox pixelsAround(const Vec2* points, size_t count);
// The scissor of a clip command as pixels, the way the painter rounds it.
PixelBox clipPixels(const ui::Rect& clip);
// The corners of a text command's run on the screen.
void textCorners(const ui::DrawCommand& text, Vec2 (&corners)[4]);

class DamageTracker {
 public:
  static constexpr int kTile = 32;
  // More rectangles than this, or most of the screen, and the whole screen is repainted instead.
  static constexpr size_t kMaxRects = 16;

  // What must be repainted to turn the last list given into `list` (on a `background` letterbox); all
  // of the screen the first time, after forget(), or when the size or background changed.
  std::vector<PixelBox> update(const ui::DrawList& list, Color background);
  // The next update() repaints everything.
  void forget() { previous_.clear(); }

 private:
  void hashTiles(const ui::DrawList& list, Color background);
  std::vector<PixelBox> changedRects() const;

  int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
  std::vector<uint64_t> tiles_, previous_;
};

}  // namespace mb::render
