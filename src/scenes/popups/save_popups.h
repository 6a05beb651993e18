// The UI templates of the save, toast and ringtone popups, and the scene objects of the sound player and
// the interface sounds. Each popup is built inactive under the main scene's canvas; its opener activates it.
// Main thread, inside the scene builder.
#pragma once

#include "platform/engine/engine.h"
#include "playback/btn_sound_effect.h"
#include "playback/game_manage.h"
#include "storage/popup_save.h"
#include "storage/popup_set_ring_tone.h"
#include "storage/popup_toast.h"

namespace mb::scenes {

// "PopupSave": title, message, the coin and watch-a-video choices and a close button. The scene sets its
// `grid` and `OutOfCoinObj`.
PopupSave& buildPopupSave(engine::SceneObject& canvas);
// "PopupToast": title, path, the action buttons (open folder, share, ringtone, notification, alarm), the
// "done" mark and a close button.
PopupToast& buildPopupToast(engine::SceneObject& canvas);
// "PopupSetRingTone": title, message, the ringtone, notification and alarm buttons (ringtone and alarm
// tagged as ads), the "done" mark and a close button.
PopupSetRingTone& buildPopupSetRingTone(engine::SceneObject& canvas);

// The audio player "GameManage", kept across scene loads (an existing player is reused).
GameManage& buildSoundPlayer(engine::Engine& engine);
// "SoundEffect" under `parent`: the interface source with the click clip ("Sound/click").
btnSoundEffect& buildInterfaceSounds(engine::SceneObject& parent);

}  // namespace mb::scenes
