#include "storage/popup_set_ring_tone.h"

#include "platform/tween/tweens.h"
#include "playback/btn_sound_effect.h"
#include "storage/popup_banners.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace {

void setActive(engine::SceneObject* object, bool active) {
  if (object) object->setActive(active);
}

}  // namespace

void PopupSetRingTone::OnCreate(const std::string& filepath) {
  _filepath = filepath;
  setActive(Completed, false);
  BannersForOpenPopup();
}

void PopupSetRingTone::OnCloseBtnClick() {
  BannersForClosedPopup();
  object().setActive(false);
}

void PopupSetRingTone::setSystemSound(bool isRingtone, bool isNotification, bool isAlarm) {
  if (_filepath.empty()) return;
  if (!SaveSoundOptimize::CheckAndRequestWriteSettingsPermission(_filepath, isRingtone, isNotification, isAlarm))
    return;
  // Hiding and showing again restarts the "done" animation; its sound follows in real time.
  setActive(Completed, false);
  tween::Tweens::of(engine()).delayedCall(
      0.5f,
      [] {
        if (btnSoundEffect::Instance) btnSoundEffect::Instance->PlayCompleted();
      },
      true);
  setActive(Completed, true);
}

}  // namespace mb
