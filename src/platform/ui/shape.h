// Geometry of images: a picture, or a plain shape (rectangle with optional rounded corners, ellipse,
// ring), optionally only partly filled (horizontal, vertical, radial 360). Pure functions over a
// DrawBuilder; main thread like the draw list.
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/draw_list.h"

namespace mb::ui {

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where filling starts: Left/Right for horizontal, Bottom/Top for vertical, the middle of that edge
// for radial.
enum class FillOrigin { Bottom, Left, Top, Right };

struct FillSpec {
  FillMethod method = FillMethod::Radial360;
  FillOrigin origin = FillOrigin::Top;
  bool clockwise = true;  // radial only
  float amount = 1;       // 0..1
};

enum class ShapeKind { Rectangle, Ellipse, Ring };

struct ShapeStyle {
  PictureRef picture;  // when set, drawn over the rectangle and `kind` is ignored
  ShapeKind kind = ShapeKind::Rectangle;
  float cornerRadius = 0;   // rectangles, local units
  float ringThickness = 8;  // rings, local units
  std::optional<FillSpec> fill;
};

// Draws the shape into `local` (local units, y up), mapped to the screen by `toScreen`.
void drawShape(DrawBuilder& out, const ShapeStyle& style, const Rect& local, const Affine& toScreen, Color color);

// The filled part of a unit square (y up) as convex polygons; empty when nothing is filled.
std::vector<std::vector<Vec2>> fillRegion(const FillSpec& fill);

// The part of convex polygon `subject` inside convex polygon `clipper` (either winding).
std::vector<Vec2> clipConvex(const std::vector<Vec2>& subject, const std::vector<Vec2>& clipper);

// A convex outline of a rectangle with rounded corners (y up), for clipping effects to a shape.
std::vector<Vec2> roundedOutline(const Rect& r, float radius, int segmentsPerCorner = 6);

}  // namespace mb::ui
