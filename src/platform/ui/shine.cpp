/*
 * Turns a looping clock into a moving, slanted parallelogram and draws it as vertex-coloured
 * polygons. draw() asks sweepProgress() where the band is, builds the band in local coordinates,
 * clips it to the rounded outline and only then maps the points to the screen.
 */
#include "platform/ui/shine.h"

#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/ui/image.h"

namespace mb::ui {

void Shine::update() { clock_ += engine().time().unscaledDeltaTime; }

std::optional<float> Shine::sweepProgress() const {
  // With the defaults the period is 2.7 s, so a clock of 3.0 is 0.3 s into a sweep, progress 0.33.
  // The floor keeps fmod from a zero divisor.
  double period = std::max(1e-3, static_cast<double>(sweepSeconds + pauseSeconds));
  double at = std::fmod(clock_, period);
  if (at >= sweepSeconds) return std::nullopt;
  return static_cast<float>(at / std::max(1e-3f, sweepSeconds));
}

void Shine::draw(DrawBuilder& out, const NodeGeometry& where) const {
  auto progress = sweepProgress();
  Color color = drawColor();
  if (!progress || color.a <= 0) return;
  float w = where.size.x, h = where.size.y;
  float half = std::max(1.f, bandWidth * w * 0.5f);
  float lean = std::tan(slantDegrees * std::numbers::pi_v<float> / 180.f) * h * 0.5f;
  // The slant adds |lean| on both sides, so the band starts and ends wholly outside the object.
  float travel = w + 2 * (half + std::fabs(lean));
  float center = -(half + std::fabs(lean)) + *progress * travel;

  float radius = 0;
  if (auto* image = object().get<Image>()) radius = image->cornerRadius();
  std::vector<Vec2> outline = roundedOutline({0, 0, w, h}, radius);

  // Two halves whose alpha rises to the middle of the band and falls again.
  for (int side = 0; side < 2; ++side) {
    float x0 = side == 0 ? center - half : center, x1 = side == 0 ? center : center + half;
    std::vector<Vec2> band = {{x0 - lean, 0}, {x1 - lean, 0}, {x1 + lean, h}, {x0 + lean, h}};
    auto clipped = clipConvex(band, outline);
    if (clipped.size() < 3 || clipped.size() > 32) continue;
    Vec2 pos[32];
    Color col[32];
    for (size_t i = 0; i < clipped.size(); ++i) {
      Vec2 p = clipped[i];
      // Distance from the slanted middle line at this point's own height, so points added by
      // clipping get the right alpha.
      float across = p.x - (center + (p.y / h * 2 - 1) * lean);
      float k = std::clamp(1.f - std::fabs(across) / half, 0.f, 1.f);
      pos[i] = where.toScreen.apply(p);
      col[i] = {color.r, color.g, color.b, color.a * k};
    }
    out.polygon(pos, nullptr, col, clipped.size(), nullptr, {});
  }
}

}  // namespace mb::ui
