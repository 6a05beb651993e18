/*
 * Turns a shape style into polygons for a DrawBuilder. drawShape snaps upright rectangles to the
 * pixel grid, chooses a mask sized in pixels and splits the rectangle into Pieces with their own
 * texture coordinates. For a partial fill, fillRegion gives convex parts of the unit square, which
 * are scaled to the rectangle and cut against the pieces by clipConvex. emit takes texture
 * coordinates from local positions before mapping to the screen, so a cut piece shows the same
 * image part as a whole one.
 */
#include "platform/ui/shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mb::ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// An axis-aligned part of a shape whose texture coordinates vary linearly across it.
struct Piece {
  Rect local;
  // v is 1 at the bottom because texture rows run down while local y runs up.
  float u0 = 0, u1 = 1, vBottom = 1, vTop = 0;
  bool textured = true;

  Vec2 uvAt(Vec2 p) const {
    float fx = local.w > 0 ? (p.x - local.x) / local.w : 0;
    float fy = local.h > 0 ? (p.y - local.y) / local.h : 0;
    return {u0 + fx * (u1 - u0), vBottom + fy * (vTop - vBottom)};
  }
};

// Counter-clockwise with y up, starting at the lower left.
std::vector<Vec2> corners(const Rect& r) { return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.top()}, {r.x, r.top()}}; }

// Shoelace sum: positive for counter-clockwise winding with y up, negative for clockwise.
float signedArea(const std::vector<Vec2>& poly) {
  float area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& p = poly[i];
    const Vec2& q = poly[(i + 1) % poly.size()];
    area += p.x * q.y - q.x * p.y;
  }
  return area * 0.5f;
}

// Pixels one local unit covers along each axis.
Vec2 axisScale(const Affine& t) {
  // Measures the mapped unit vectors' lengths, so rotation does not alter the scale.
  Vec2 ex = t.applyVector({1, 0}), ey = t.applyVector({0, 1});
  return {std::hypot(ex.x, ex.y), std::hypot(ey.x, ey.y)};
}

void emit(DrawBuilder& out, const Piece& piece, const std::vector<Vec2>& localPoly, const Affine& toScreen,
          Color color, const PictureRef& picture, const Mask& mask) {
  // clipConvex returns an empty polygon where a piece lies outside the fill, and that is dropped
  // here.
  if (localPoly.size() < 3) return;
  Vec2 pos[16], uv[16];
  Color col[16];
  // The arrays hold 16 points. A four-cornered piece cut by a region of at most four edges has no
  // more than eight.
  size_t n = std::min<size_t>(localPoly.size(), 16);
  for (size_t i = 0; i < n; ++i) {
    pos[i] = toScreen.apply(localPoly[i]);
    uv[i] = piece.uvAt(localPoly[i]);
    col[i] = color;
  }
  bool textured = piece.textured && (picture || mask.shape != MaskShape::None);
  out.polygon(pos, textured ? uv : nullptr, col, n, textured ? picture : nullptr, textured ? mask : Mask{});
}

// Corners sample the quadrants of a disc mask; the cross between them is solid. The radius is per
// axis, so a corner stays round on screen when the rectangle is foreshortened.
std::vector<Piece> roundedPieces(const Rect& r, float rx, float ry) {
  // Three solid parts and four corners. For a 100 x 40 rectangle with radii of 10, the middle
  // column is 80 x 40, the side strips are 10 x 20 and the corners 10 x 10.
  float x0 = r.x, x1 = r.x + rx, x2 = r.right() - rx;
  float y0 = r.y, y1 = r.y + ry, y2 = r.top() - ry, y3 = r.top();
  std::vector<Piece> pieces;
  auto solid = [&](Rect rect) {
    // When the radius takes up half a side, the strip between the corners has no area and is left
    // out.
    if (!rect.empty()) pieces.push_back({rect, 0, 0, 0, 0, false});
  };
  solid({x1, y0, x2 - x1, y3 - y0});
  solid({x0, y1, rx, y2 - y1});
  solid({x2, y1, rx, y2 - y1});
  pieces.push_back({{x0, y0, rx, ry}, 0, 0.5f, 1, 0.5f});
  pieces.push_back({{x2, y0, rx, ry}, 0.5f, 1, 1, 0.5f});
  pieces.push_back({{x0, y2, rx, ry}, 0, 0.5f, 0.5f, 0});
  pieces.push_back({{x2, y2, rx, ry}, 0.5f, 1, 0.5f, 0});
  return pieces;
}

// Moves an upright rectangle's edges onto whole screen pixels, so shapes and their masks line up
// with the pixel grid and neighbouring pieces meet without seams.
Rect snapToPixels(const Rect& r, const Affine& t) {
  Vec2 a = t.apply({r.x, r.y}), b = t.apply({r.right(), r.top()});
  // Rounds the edges, not the size, so rectangles sharing an edge still share it afterwards. Edges
  // at 10.3 and 20.6 become 10 and 21.
  Vec2 sa{std::round(a.x), std::round(a.y)}, sb{std::round(b.x), std::round(b.y)};
  // This inverse uses only the diagonal and the translation, so it needs a transform without
  // rotation or skew and with nonzero scale.
  auto back = [&](Vec2 p) { return Vec2{(p.x - t.tx) / t.a, (p.y - t.ty) / t.d}; };
  Vec2 lo = back(sa), hi = back(sb);
  // Lower corner and positive size are restored here in case the transform flips an axis.
  return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
}

Vec2 radialPoint(float clockwiseDegreesFromTop) {
  float a = clockwiseDegreesFromTop * kPi / 180.f;
  float dx = std::sin(a), dy = std::cos(a);
  // Stretches the direction until its larger component is 0.5, which puts the point on the unit
  // square's border: 0 degrees gives (0.5, 1) and 45 degrees gives (1, 1).
  float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * t, 0.5f + dy * t};
}

float originDegrees(FillOrigin o) {
  switch (o) {
    case FillOrigin::Top:
      return 0;
    case FillOrigin::Right:
      return 90;
    case FillOrigin::Bottom:
      return 180;
    case FillOrigin::Left:
      return 270;
  }
  return 0;
}

}  // namespace

std::vector<Vec2> clipConvex(const std::vector<Vec2>& subject, const std::vector<Vec2>& clipperIn) {
  if (subject.size() < 3 || clipperIn.size() < 3) return {};
  std::vector<Vec2> clipper = clipperIn;
  // The side test below takes the left of each edge as inside, which holds for counter-clockwise
  // winding only.
  if (signedArea(clipper) < 0) std::reverse(clipper.begin(), clipper.end());
  std::vector<Vec2> out = subject, in;
  // Cuts the subject by one clipper edge at a time, each pass working on the previous pass's
  // result.
  for (size_t e = 0; e < clipper.size() && !out.empty(); ++e) {
    Vec2 a = clipper[e], b = clipper[(e + 1) % clipper.size()];
    auto side = [&](Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    in.swap(out);
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
      Vec2 p = in[i], q = in[(i + 1) % in.size()];
      float sp = side(p), sq = side(q);
      if (sp >= 0) out.push_back(p);
      if ((sp >= 0) != (sq >= 0)) {
        // The two sides differ in sign here, so the divisor is not zero. With sp = 3 and sq = -1,
        // the crossing lies 0.75 of the way from p to q.
        float t = sp / (sp - sq);
        out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
      }
    }
  }
  // Slivers and shapes that merely touch count as no overlap.
  if (out.size() < 3 || std::fabs(signedArea(out)) < 1e-9f) return {};
  return out;
}

std::vector<std::vector<Vec2>> fillRegion(const FillSpec& fill) {
  float amount = std::clamp(fill.amount, 0.f, 1.f);
  if (amount <= 0) return {};
  // A full fill is a single square whatever the method, which spares the radial case its eight
  // triangles.
  if (amount >= 1) return {corners({0, 0, 1, 1})};
  switch (fill.method) {
    case FillMethod::Horizontal:
      return {corners(fill.origin == FillOrigin::Right ? Rect{1 - amount, 0, amount, 1} : Rect{0, 0, amount, 1})};
    case FillMethod::Vertical:
      return {corners(fill.origin == FillOrigin::Top ? Rect{0, 1 - amount, 1, amount} : Rect{0, 0, 1, amount})};
    case FillMethod::Radial360:
      break;
  }
  // Split the sweep wherever it passes a corner or an edge middle, so each slice is one triangle.
  float start = originDegrees(fill.origin), sweep = 360.f * amount, dir = fill.clockwise ? 1.f : -1.f;
  std::vector<std::vector<Vec2>> slices;
  float done = 0;
  while (done < sweep - 1e-4f) {
    float at = start + dir * done;
    // Finds the next multiple of 45 degrees in the sweep direction. The small nudge makes an angle
    // already on a multiple move to the following one despite rounding. Clockwise from the top
    // with amount 0.3, the sweep of 108 degrees splits into 45, 45 and 18.
    float next = dir > 0 ? std::floor(at / 45.f + 1e-4f) * 45.f + 45.f : std::ceil(at / 45.f - 1e-4f) * 45.f - 45.f;
    float step = std::min(std::fabs(next - at), sweep - done);
    slices.push_back({{0.5f, 0.5f}, radialPoint(at), radialPoint(at + dir * step)});
    done += step;
  }
  return slices;
}

std::vector<Vec2> roundedOutline(const Rect& r, float radius, int segmentsPerCorner) {
  // Half the shorter side is the limit, beyond which opposite corners would overlap.
  radius = std::clamp(radius, 0.f, std::min(r.w, r.h) * 0.5f);
  if (radius <= 0) return corners(r);
  std::vector<Vec2> out;
  const Vec2 centers[4] = {{r.right() - radius, r.y + radius},
                           {r.right() - radius, r.top() - radius},
                           {r.x + radius, r.top() - radius},
                           {r.x + radius, r.y + radius}};
  for (int c = 0; c < 4; ++c) {
    // Arcs follow the centres counter-clockwise from the lower right, the first running from -90
    // to 0 degrees.
    float base = -90.f + 90.f * static_cast<float>(c);
    // Both arc ends are included, so 6 segments give 7 points per corner and 28 in all.
    // segmentsPerCorner is a divisor and must be at least 1.
    for (int s = 0; s <= segmentsPerCorner; ++s) {
      float a = (base + 90.f * static_cast<float>(s) / static_cast<float>(segmentsPerCorner)) * kPi / 180.f;
      out.push_back({centers[c].x + radius * std::cos(a), centers[c].y + radius * std::sin(a)});
    }
  }
  return out;
}

void drawShape(DrawBuilder& out, const ShapeStyle& style, const Rect& unsnapped, const Affine& toScreen, Color color) {
  if (unsnapped.empty() || color.a <= 0) return;
  Vec2 px = axisScale(toScreen);
  // A transform that flattens an axis leaves nothing to see, and the scales are divisors further
  // down.
  if (px.x <= 0 || px.y <= 0) return;
  Rect local = toScreen.isAxisAligned() ? snapToPixels(unsnapped, toScreen) : unsnapped;
  // Snapping can round a very thin rectangle down to nothing.
  if (local.empty()) return;
  std::vector<Piece> pieces;
  Mask mask;
  if (style.picture) {
    pieces.push_back({local});
  } else if (style.kind == ShapeKind::Rectangle) {
    float radius = std::clamp(style.cornerRadius, 0.f, std::min(local.w, local.h) * 0.5f);
    // The disc mask needs a whole pixel radius, taken from the smaller scale and then converted
    // back per axis. With scales 2 and 1 and a radius of 10, radiusPx is 10, rx 5 and ry 10, so
    // the corner covers 10 pixels both ways.
    int radiusPx = static_cast<int>(std::lround(radius * std::min(px.x, px.y)));
    if (radiusPx >= 1) {
      mask = {MaskShape::Disc, 2 * radiusPx, 2 * radiusPx, 0};
      float rx = std::min(radiusPx / px.x, local.w * 0.5f), ry = std::min(radiusPx / px.y, local.h * 0.5f);
      pieces = roundedPieces(local, rx, ry);
    } else {
      pieces.push_back({local, 0, 0, 0, 0, false});
    }
  } else {
    // The mask is made at the shape's size on screen, and at least one pixel so a tiny shape still
    // has one.
    int w = std::max(1, static_cast<int>(std::lround(local.w * px.x)));
    int h = std::max(1, static_cast<int>(std::lround(local.h * px.y)));
    int thickness = style.kind == ShapeKind::Ring
                        ? std::max(1, static_cast<int>(std::lround(style.ringThickness * std::min(px.x, px.y))))
                        : 0;
    mask = {style.kind == ShapeKind::Ring ? MaskShape::Ring : MaskShape::Ellipse, w, h, thickness};
    pieces.push_back({local});
  }

  if (!style.fill) {
    for (const auto& p : pieces) emit(out, p, corners(p.local), toScreen, color, style.picture, mask);
    return;
  }
  for (const auto& unit : fillRegion(*style.fill)) {
    std::vector<Vec2> region;
    // Scales the unit-square region to the snapped rectangle, so the fill lines up with the
    // pieces.
    for (Vec2 q : unit) region.push_back({local.x + q.x * local.w, local.y + q.y * local.h});
    for (const auto& p : pieces) emit(out, p, clipConvex(corners(p.local), region), toScreen, color, style.picture, mask);
  }
}

}  // namespace mb::ui
