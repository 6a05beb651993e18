// The loader of the built-in clips: decoded at the sound device's rate (so the mixer only sums), with
// their loudness figures, and cached within a bound in bytes (the "clip_cache_mb" setting).
#pragma once

#include <cstddef>

#include "platform/store/resources.h"

namespace mb {

inline constexpr const char* kClipCacheSetting = "clip_cache_mb";
inline constexpr double kDefaultClipCacheMb = 8;  // some 40 clips of two seconds at 48 kHz, over three pages

// Replaces the clip loader of `resources`; a clip that cannot be decoded logs "cannot load sound
// <file>: <reason>" and loads as none.
void RegisterClipLoader(store::Resources& resources, int clipRate, std::size_t cacheBytes);

}  // namespace mb
