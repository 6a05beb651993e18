#include "storage/popup_set_ring_tone.h"

#include "storage/popup_banners.h"
#include "storage/popup_toast.h"
#include "storage/save_sound_optimize.h"

namespace mb {

using engine::setActive;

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
  ShowSystemSoundSet(engine(), Completed);
}

}  // namespace mb
