/*
 * Works out where rectangles land and how their coordinates map outwards. A RectTransform goes
 * through rectInParent first, and the rectangle that gives is then handed to localToParent for the
 * matching transform. Transforms chain with operator*, right operand applied first, and inverse
 * maps points back.
 */
#include "platform/ui/geometry.h"

#include <algorithm>
#include <numbers>

namespace mb::ui {

Rect Rect::intersect(const Rect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(right(), o.right()), y1 = std::min(top(), o.top());
  // Rectangles that don't meet give a negative difference; clamping it to zero makes the result
  // empty().
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Affine Affine::rotate(float degrees) {
  float r = degrees * std::numbers::pi_v<float> / 180.f;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

bool Affine::isAxisAligned() const {
  constexpr float kEps = 1e-5f;
  return std::fabs(b) < kEps && std::fabs(c) < kEps;
}

std::optional<Affine> Affine::inverse() const {
  float det = determinant();
  // A scale of 0 on either axis flattens the plane to a line, which can't be undone.
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  float inv = 1.f / det;
  Affine r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b,         b * o.a + d * o.b,         a * o.c + c * o.d,
          b * o.c + d * o.d,         a * o.tx + c * o.ty + tx,  b * o.tx + d * o.ty + ty};
}

Rect rectInParent(const RectTransform& t, Vec2 parentSize) {
  float minX = t.anchorMin.x * parentSize.x, minY = t.anchorMin.y * parentSize.y;
  float maxX = t.anchorMax.x * parentSize.x, maxY = t.anchorMax.y * parentSize.y;
  float w = (maxX - minX) + t.size.x;
  float h = (maxY - minY) + t.size.y;
  // Anchors 0 and 1 in a 100 wide parent with size.x -20 and pivot 0.5 give w 80, refX 50 and x
  // 10.
  float refX = minX + (maxX - minX) * t.pivot.x;
  float refY = minY + (maxY - minY) * t.pivot.y;
  float pivotX = refX + t.position.x, pivotY = refY + t.position.y;
  return {pivotX - w * t.pivot.x, pivotY - h * t.pivot.y, w, h};
}

Affine localToParent(const RectTransform& t, const Rect& inParent, float extraScale) {
  constexpr float kDeg = std::numbers::pi_v<float> / 180.f;
  float pivotX = t.pivot.x * inParent.w, pivotY = t.pivot.y * inParent.h;
  float sx = t.scale.x * std::cos(t.angles.y * kDeg) * extraScale;
  float sy = t.scale.y * std::cos(t.angles.x * kDeg) * extraScale;
  Affine toPivot = Affine::translate(-pivotX, -pivotY);
  Affine back = Affine::translate(inParent.x + pivotX, inParent.y + pivotY);
  Affine turn = t.angles.z == 0 ? Affine{} : Affine::rotate(t.angles.z);
  // Read right to left: the pivot goes to the origin, so scaling and turning leave it fixed, then
  // to its place in the parent.
  return back * turn * Affine::scale(sx, sy) * toPivot;
}

}  // namespace mb::ui
