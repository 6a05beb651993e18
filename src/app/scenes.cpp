/*
 * Registers the app scenes, then the UI gallery, with the given engine.
 */
#include "app/scenes.h"

#include "scenes/demo/ui_gallery.h"
#include "scenes/loading/loading_scene_layout.h"

namespace mb::app {

void registerScenes(engine::Engine& engine) {
  registerAppScenes(engine);
  scenes::registerUiGallery(engine);
}

}  // namespace mb::app
