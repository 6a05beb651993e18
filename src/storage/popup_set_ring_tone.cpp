/*
 * Drives the popup that turns a sound file into a system sound. Opening it clears the path and
 * blocks the set buttons; OnCreate brings the path and unblocks them. A tap then goes through a
 * rewarded video or straight to setSystemSound, which sets the sound and refreshes the restore
 * button. Both ways do nothing while the path is empty.
 */
#include "storage/popup_set_ring_tone.h"

#include "ads/advertisement_manager.h"
#include "core/notices.h"
#include "localization/localization_text.h"
#include "platform/os/os.h"
#include "storage/popup_banners.h"
#include "storage/popup_toast.h"
#include "storage/save_sound_optimize.h"

namespace mb {

using engine::setActive;

namespace {

// Tests ringtone before notification, with alarm as the rest, the same order in which
// SetRingtoneFromWAV picks the kind to set.
const char* doneKey(bool isRingtone, bool isNotification) {
  if (isRingtone) return "ringtone_set_ringtone";
  return isNotification ? "ringtone_set_notification" : "ringtone_set_alarm";
}

}  // namespace

void PopupSetRingTone::onEnable() {
  _filepath.clear();
  waitForPath(true);
  showStatus(nullptr);
  showRestore();
}

void PopupSetRingTone::OnCreate(const std::string& filepath) {
  _filepath = filepath;
  // An empty path leaves the buttons blocked.
  waitForPath(_filepath.empty());
  setActive(Completed, false);
  BannersForOpenPopup();
}

void PopupSetRingTone::OnCloseBtnClick() {
  BannersForClosedPopup();
  object().setActive(false);
}

void PopupSetRingTone::waitForPath(bool waiting) {
  for (ui::Button* button : setButtons)
    if (button) button->setInteractable(!waiting);
}

void PopupSetRingTone::setAfterVideo(bool isRingtone, bool isNotification, bool isAlarm) {
  if (_filepath.empty()) return;
  if (!core::reachableOrNotice()) return;
  // The video is the price of the set: without the permission it would buy nothing.
  if (!SaveSoundOptimize::CanWriteSystemSettings()) {
    SaveSoundOptimize::RequestWriteSettingsPermission();
    return;
  }
  engine::Ref<PopupSetRingTone> self(this);
  const std::string path = _filepath;
  AdvertisementManager::Instance().ShowRewardedVideo(
      [self, path, isRingtone, isNotification, isAlarm] {
        PopupSetRingTone* popup = self.get();
        // The popup may be gone or opened for another sound when the video ends. The path taken at
        // the tap must still be the current one, or the reward would set a different sound.
        if (popup && popup->_filepath == path) popup->setSystemSound(isRingtone, isNotification, isAlarm);
      },
      {});
}

void PopupSetRingTone::setSystemSound(bool isRingtone, bool isNotification, bool isAlarm) {
  if (_filepath.empty()) return;
  if (!SaveSoundOptimize::CheckAndRequestWriteSettingsPermission(_filepath, isRingtone, isNotification, isAlarm))
    return;
  ShowSystemSoundSet(engine(), Completed);
  // On the desktop the file can be set while the session uses another sound theme; the status line
  // then says so instead of naming the kind.
  if (!os::onPhone())
    showStatus(SaveSoundOptimize::DesktopSoundThemeInUse() ? doneKey(isRingtone, isNotification)
                                                           : "ringtone_set_theme_only");
  showRestore();
}

void PopupSetRingTone::OnRestoreBtnClick() {
  if (SaveSoundOptimize::RestorePreviousSoundTheme()) showStatus("ringtone_restored");
  showRestore();
}

void PopupSetRingTone::showStatus(const char* key) {
  if (!StatusTxt) return;
  if (auto* text = StatusTxt->object().get<LocalizationText>()) {
    // A null key hides the line and leaves its text alone.
    setActive(&StatusTxt->object(), key != nullptr);
    if (key) text->setKey(key);
  }
}

void PopupSetRingTone::showRestore() { setActive(RestoreBtn, SaveSoundOptimize::DesktopSoundThemeInUse()); }

}  // namespace mb
