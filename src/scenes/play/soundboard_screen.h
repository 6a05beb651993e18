// The soundboard part of "PlayScene": tabs, the page grid with its locked-page overlay and
// empty-favourites panel, the pager row and the loop / spam / stop / random controls, built under the
// scene's canvas. The hub that owns the grid (PopupScreen::memes) starts it in its set-up; without one
// the screen starts it on its first frame. The tabs switch the view through the hub's favourites
// switch when there is one. The caller wires the popups it owns (grid->PopupSave, PopupToast,
// PopupSetRingTone).
// Main thread, inside the scene builder.
#pragma once

#include "platform/engine/engine.h"
#include "soundboard/meme_grid_gen.h"

namespace mb {

MemeGridGen& buildSoundboardScreen(engine::SceneObject& canvas);

}  // namespace mb
