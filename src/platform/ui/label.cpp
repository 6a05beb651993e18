/*
 * Draws text by taking a layout for the rectangle's size and on-screen scale, then sending its
 * runs out one by one. A shadow goes out first, for all runs, so that it lies behind all of the
 * text.
 */
#include "platform/ui/label.h"

#include <cmath>

namespace mb::ui {

namespace {

// Screen pixels per local unit along the text's height; a flip (x turned away) keeps it.
float pixelScaleOf(const Affine& t) {
  Vec2 up = t.applyVector({0, 1});
  float s = std::hypot(up.x, up.y);
  // Turned edge-on, the height has almost no pixels, so the width sets the scale instead.
  if (s < 1e-4f) {
    Vec2 across = t.applyVector({1, 0});
    s = std::hypot(across.x, across.y);
  }
  return s;
}

}  // namespace

std::shared_ptr<const TextLayout> Label::layout(Vec2 size, float pixelScale) const {
  uint64_t measurer = textMeasurerGeneration();
  Cache& c = cache_;
  // One layout is kept; the measurer's generation is compared too, so a new measurer forces a
  // fresh layout.
  if (c.layout && c.text == text_ && c.settings == settings_ && c.size == size && c.pixelScale == pixelScale &&
      c.measurer == measurer)
    return c.layout;
  c.text = text_;
  c.settings = settings_;
  c.size = size;
  c.pixelScale = pixelScale;
  c.measurer = measurer;
  c.layout = layoutText(text_, settings_, size, pixelScale, textMeasurer());
  return c.layout;
}

void Label::draw(DrawBuilder& out, const NodeGeometry& where) const {
  if (text_.empty()) return;
  Color color = drawColor();
  if (color.a <= 0) return;
  auto laid = layout(where.size, pixelScaleOf(where.toScreen));
  Color tint{1, 1, 1, 1};
  // Runs with their own colour get the label's alpha through this tint.
  Color runTint{1, 1, 1, color.a};
  auto runs = static_cast<uint32_t>(laid->runs.size());
  if (shadowColor.a > 0) {
    Affine shifted = where.toScreen * Affine::translate(shadowOffset.x, shadowOffset.y);
    Color shadow = shadowColor;
    // The shadow fades with the label: 0.5 on a label at 0.5 gives 0.25.
    shadow.a *= color.a;
    for (uint32_t i = 0; i < runs; ++i) out.text(laid, i, shifted, shadow, tint, true);
  }
  for (uint32_t i = 0; i < runs; ++i) out.text(laid, i, where.toScreen, color, laid->runs[i].color ? runTint : tint);
}

}  // namespace mb::ui
