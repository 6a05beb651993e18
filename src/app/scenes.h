// The scenes the program can open.
#pragma once

#include "platform/engine/engine.h"

namespace mb::app {

inline constexpr const char* kFirstSceneName = "LoadingScene";
inline constexpr const char* kGallerySceneName = "UiGallery";
// A headless run with no script runs this many frames (20 s at the default step), then ends.
inline constexpr int kHeadlessDemoFrames = 1200;

void registerScenes(engine::Engine& engine);

}  // namespace mb::app
