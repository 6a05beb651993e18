// Plain geometry for the widgets: rectangles, 2D affine transforms and the RectTransform layout rule.
// Value types; use them on any thread.
//
// Coordinates. Canvas units have y up (like the reference layout): a rectangle's own ("local")
// coordinates run from (0,0) at its bottom-left corner to (width,height) at its top-right corner.
// Screen pixels have y down with (0,0) at the top-left of the window; an Affine maps one to the other.
#pragma once

#include <cmath>
#include <optional>

#include "platform/engine/math.h"

namespace mb::ui {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  float right() const { return x + w; }
  float top() const { return y + h; }  // in y-up units; the bottom edge in screen pixels
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
  Rect intersect(const Rect& o) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine rotate(float degrees);

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float determinant() const { return a * d - b * c; }
  // How many target units one source unit covers, on average over both axes.
  float scaleFactor() const { return std::sqrt(std::fabs(determinant())); }
  // True when the transform keeps axes on axes: it scales (possibly mirroring) and translates, with
  // no rotation or skew.
  bool isAxisAligned() const;
  std::optional<Affine> inverse() const;
  // (this * o)(p) = this(o(p))
  Affine operator*(const Affine& o) const;
  friend bool operator==(const Affine&, const Affine&) = default;
};

// Where an object ended up: its rectangle's size in local units, and the transform from its local
// coordinates to screen pixels.
struct NodeGeometry {
  Affine toScreen;
  Vec2 size;
};

// Where a RectTransform places its rectangle inside a parent of the given size, in the parent's local
// coordinates; `size` of the transform is added to the anchored region (with equal anchors it is the
// plain size, with stretched anchors it grows or shrinks the region).
Rect rectInParent(const RectTransform& t, Vec2 parentSize);

// The transform from a rectangle's local coordinates into its parent's: it is scaled and turned about
// its pivot. Angles x and y turn the rectangle out of the screen plane, so they shorten its height and
// width by their cosine (enough for flip effects); angle z turns it in the plane, counter-clockwise.
// `extraScale` multiplies the transform's own scale (a pressed button shrinks a little).
Affine localToParent(const RectTransform& t, const Rect& inParent, float extraScale = 1.f);

}  // namespace mb::ui
