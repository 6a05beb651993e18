// Reading back PNG screenshots for pixel checks.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/math.h"

namespace mb::render::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Check ok() before the other methods: when loading or converting fails, surface_ stays null, and
// they all dereference it.
class PixelImage {
 public:
  explicit PixelImage(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
      // The conversion gives four bytes a pixel with red in bits 16 to 23, the layout at()
      // decodes, whatever format the PNG had.
      surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
      SDL_FreeSurface(loaded);
    }
  }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Rgb at(int x, int y) const {
    // pitch counts bytes and may include padding, so the row is found on a byte pointer before the
    // cast to 32-bit pixels.
    auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
  }
  // The casts drop the fraction: (10.9, 4.2) reads pixel (10, 4).
  Rgb at(Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }

 private:
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> surface_;
};

inline Rgb rgbOf(Color c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

// Largest channel difference.
inline int distance(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Alpha 0 gives under and 1 gives over; 100 under 200 at 0.25 gives 125.
inline Rgb mix(Rgb under, Rgb over, float alpha) {
  auto m = [alpha](int u, int o) { return static_cast<int>(std::lround(u + (o - u) * alpha)); };
  return {m(under.r, over.r), m(under.g, over.g), m(under.b, over.b)};
}

}  // namespace mb::render::testing
