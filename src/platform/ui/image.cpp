/*
 * Draws an image by packing its settings into a ShapeStyle for drawShape, and hit-tests it against
 * the whole rectangle rather than the aspect-fitted one from pictureRect.
 */
#include "platform/ui/image.h"

#include <algorithm>

namespace mb::ui {

void Image::setFillAmount(float amount) {
  if (fill_) fill_->amount = std::clamp(amount, 0.f, 1.f);
}

Rect Image::pictureRect(Vec2 size) const {
  Rect full{0, 0, size.x, size.y};
  if (!preserveAspect_ || !picture_ || picture_->width() <= 0 || picture_->height() <= 0) return full;
  float aspect = static_cast<float>(picture_->width()) / static_cast<float>(picture_->height());
  // A square picture in 200x100 has 2 > 1, so it gets w 100 at x 50; the floor on the height
  // avoids dividing by zero.
  if (size.x / std::max(size.y, 1e-6f) > aspect) {
    float w = size.y * aspect;
    return {(size.x - w) * 0.5f, 0, w, size.y};
  }
  float h = size.x / aspect;
  return {0, (size.y - h) * 0.5f, size.x, h};
}

bool Image::hitTest(Vec2 local, Vec2 size) const {
  if (!Widget::hitTest(local, size)) return false;
  if (picture_ || shape_ == ShapeKind::Rectangle || size.x <= 0 || size.y <= 0) return true;
  // Offsets in half-sizes turn the ellipse into a unit circle; a ring's hole counts as a hit too.
  float dx = (local.x - size.x * 0.5f) / (size.x * 0.5f), dy = (local.y - size.y * 0.5f) / (size.y * 0.5f);
  return dx * dx + dy * dy <= 1.f;
}

void Image::draw(DrawBuilder& out, const NodeGeometry& where) const {
  ShapeStyle style;
  style.picture = picture_;
  style.kind = shape_;
  style.cornerRadius = cornerRadius_;
  style.ringThickness = ringThickness_;
  style.fill = fill_;
  drawShape(out, style, pictureRect(where.size), where.toScreen, drawColor());
}

}  // namespace mb::ui
