// Graphics: widgets that draw (images, labels, effects). Main thread only.
#pragma once

#include "platform/ui/draw_list.h"
#include "platform/ui/widget.h"

namespace mb::ui {

class Graphic : public Widget {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void setAlpha(float a) { color_.a = a; }
  // Multiplied over the colour by widgets that show a state: a pressed button darkens its image.
  Color stateTint() const { return stateTint_; }
  void setStateTint(Color c) { stateTint_ = c; }

  // Called by the canvas, in draw order, with where this object ended up.
  virtual void draw(DrawBuilder& out, const NodeGeometry& where) const = 0;

 protected:
  explicit Graphic(InputFilter filter) : Widget(filter) {}
  Color drawColor() const {
    return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b, color_.a * stateTint_.a};
  }

 private:
  Color color_;
  Color stateTint_;
};

}  // namespace mb::ui
