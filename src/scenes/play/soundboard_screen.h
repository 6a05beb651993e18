// The soundboard part of "PlayScene": tabs, the page grid with its locked-page overlay and
// empty-favourites panel, the pager row, the loop / spam / stop / random controls and the coin
// counter, built under the scene's canvas. The grid starts on the screen's first frame.
// The caller wires the popups it owns (grid->PopupSave, PopupToast, PopupSetRingTone).
// Main thread, inside the scene builder.
#pragma once

#include "platform/engine/engine.h"
#include "soundboard/meme_grid_gen.h"

namespace mb {

MemeGridGen& buildSoundboardScreen(engine::SceneObject& canvas);

}  // namespace mb
