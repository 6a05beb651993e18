// Image: a picture tinted by a colour, or without a picture a plain shape (rectangle with optional
// rounded corners, ellipse, ring) in that colour. Either can be only partly filled (horizontal,
// vertical, or radial from the top, clockwise by default), which is how progress bars and rings are
// drawn. An Image is a hit target over its rectangle (an open popup's backdrop is one). Main thread.
#pragma once

#include <optional>

#include "platform/ui/graphic.h"
#include "platform/ui/shape.h"

namespace mb::ui {

class Image : public Graphic {
 public:
  Image() : Graphic(InputFilter::Stop) {}
  explicit Image(Color c) : Image() { setColor(c); }

  const PictureRef& picture() const { return picture_; }
  void setPicture(PictureRef p) { picture_ = std::move(p); }
  // Fit the picture inside the rectangle without stretching it (centred).
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool on) { preserveAspect_ = on; }

  // Without a picture: the shape to draw.
  ShapeKind shape() const { return shape_; }
  void setShape(ShapeKind k) { shape_ = k; }
  float cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(float r) { cornerRadius_ = r; }
  float ringThickness() const { return ringThickness_; }
  void setRingThickness(float t) { ringThickness_ = t; }

  // Filled mode: none draws the whole image.
  bool filled() const { return fill_.has_value(); }
  void setFill(std::optional<FillSpec> fill) { fill_ = fill; }
  const std::optional<FillSpec>& fill() const { return fill_; }
  float fillAmount() const { return fill_ ? fill_->amount : 1.f; }
  // Only in filled mode (a no-op otherwise); clamped to 0..1.
  void setFillAmount(float amount);

  // Ellipses and rings are hit inside their outline, rectangles anywhere in the rectangle.
  bool hitTest(Vec2 local, Vec2 size) const override;
  void draw(DrawBuilder& out, const NodeGeometry& where) const override;
  // Where the picture goes inside a rectangle of `size`, after preserveAspect.
  Rect pictureRect(Vec2 size) const;

 private:
  PictureRef picture_;
  bool preserveAspect_ = false;
  ShapeKind shape_ = ShapeKind::Rectangle;
  float cornerRadius_ = 0;
  float ringThickness_ = 8;
  std::optional<FillSpec> fill_;
};

}  // namespace mb::ui
