// Coverage masks for plain shapes (see ui::Mask): white pixels whose alpha is the shape's coverage,
// anti-aliased over one pixel. Pure functions; any thread.
#pragma once

#include <SDL.h>

#include "platform/ui/draw_list.h"

namespace mb::render {

// A new ARGB8888 surface of mask.width x mask.height; null for an empty mask.
SDL_Surface* makeMask(const ui::Mask& mask);

}  // namespace mb::render
