// Coverage masks for plain shapes (see ui::Mask): white pixels whose alpha is the shape's coverage,
// anti-aliased over one pixel. Pure functions; any thread.
#pragma once

#include <SDL.h>

#include "platform/ui/draw_list.h"

namespace mb::render {

// A new ARGB8888 surface of mask.width x mask.height; null for an empty mask.
SDL_Surface* makeMask(const ui::Mask& mask);
// The same in `tint`: its colour, and its alpha times the coverage. Drawn as it is, it needs none of
// the renderer's colour modulation, which the software renderer does several times slower than a
// plain blended copy.
SDL_Surface* makeMask(const ui::Mask& mask, SDL_Color tint);

}  // namespace mb::render
