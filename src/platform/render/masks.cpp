/*
 * Turns a mask description into a surface, taking each pixel centre's distance from the outline as
 * its coverage and writing that into alpha over a constant colour.
 */
#include "platform/render/masks.h"

#include <algorithm>
#include <cmath>

namespace mb::render {

namespace {

// Signed distance in pixels from an ellipse's outline (negative inside), by the first-order
// approximation f / |grad f|, exact for circles.
float ellipseDistance(float x, float y, float a, float b) {
  // A half-axis of zero or less has no inside, so the point counts as far outside.
  if (a <= 0 || b <= 0) return 1e9f;
  float nx = x / a, ny = y / b;
  float f = std::sqrt(nx * nx + ny * ny);
  if (f < 1e-6f) return -std::min(a, b);
  float gx = nx / (a * f), gy = ny / (b * f);
  float g = std::sqrt(gx * gx + gy * gy);
  return (f - 1.f) / std::max(g, 1e-6f);
}

// Half covered on the outline, full from half a pixel inside, none from half a pixel outside.
float coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.f, 1.f); }

}  // namespace

SDL_Surface* makeMask(const ui::Mask& mask) { return makeMask(mask, SDL_Color{255, 255, 255, 255}); }

SDL_Surface* makeMask(const ui::Mask& mask, SDL_Color tint) {
  if (mask.shape == ui::MaskShape::None || mask.width <= 0 || mask.height <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, mask.width, mask.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  float a = mask.width * 0.5f, b = mask.height * 0.5f;
  float t = static_cast<float>(mask.thickness);
  const Uint32 rgb = Uint32(tint.r) << 16 | Uint32(tint.g) << 8 | Uint32(tint.b);
  for (int y = 0; y < mask.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    float py = y + 0.5f - b;
    for (int x = 0; x < mask.width; ++x) {
      float px = x + 0.5f - a;
      float alpha = coverage(ellipseDistance(px, py, a, b));
      // A ring is the outer ellipse minus an inner one shrunk by the thickness. Once the thickness
      // reaches a half-axis, the inner coverage is 0 and the full ellipse remains.
      if (mask.shape == ui::MaskShape::Ring) alpha *= 1.f - coverage(ellipseDistance(px, py, a - t, b - t));
      auto value = static_cast<Uint32>(std::lround(alpha * float(tint.a)));
      row[x] = (value << 24) | rgb;
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

}  // namespace mb::render
