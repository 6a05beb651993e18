/*
 * Fills the popup shown after a save and runs its actions. OnInit sets the texts and keeps the
 * file's full path, which sharing and the system sound buttons later read; both do nothing while
 * it is empty. Opening the folder needs no path.
 */
#include "storage/popup_toast.h"

#include <algorithm>

#include "core/ui_sounds.h"
#include "platform/os/os.h"
#include "platform/store/log.h"
#include "platform/tween/tweens.h"
#include "storage/popup_banners.h"
#include "storage/save_sound_optimize.h"

namespace mb {

using engine::setActive;

void PopupToast::OnInit(const std::string& noti, const std::string& path, std::optional<std::string> filepath) {
  setActive(FunBtnObj, false);
  // The success title is compared by its text: it shows the action buttons and leaves TitleTxt
  // untouched, while another title replaces the text and keeps them hidden.
  if (noti == kSaveSuccessfully)
    setActive(FunBtnObj, true);
  else if (TitleTxt)
    TitleTxt->setText(noti);
  // Without a display path the stored file path, the animation and the banners stay as they are.
  if (path.empty()) {
    if (PathTxt) PathTxt->setText("");
    return;
  }
  if (PathTxt) PathTxt->setText(path);
  if (filepath) {
    _filepath = std::move(*filepath);
    std::replace(_filepath.begin(), _filepath.end(), '\\', '/');
  }
  setActive(Completed, false);
  BannersForOpenPopup();
}

void PopupToast::OnCloseBtnClick() {
  BannersForClosedPopup();
  object().setActive(false);
}

void PopupToast::OnOpenFolderBtnClick() {
  log::info("OpenFolder");
  SaveSoundOptimize::OpenSoundFolder();
}

void PopupToast::OnShareBtnClick() {
  log::info("Share");
  startRoutine(ShareAtEndOfFrame());
}

engine::Routine PopupToast::ShareAtEndOfFrame() {
  co_await engine::endOfFrame();
  // Read after the wait, so a path that arrived within the frame is the one shared.
  if (_filepath.empty()) co_return;
  os::share({_filepath, "[ZINGOTAP]", "Good music to the ears"}, [](os::ShareResult result) {
    log::info("Share result: " + result.result + ", selected app: " + result.target);
  });
}

void PopupToast::setSystemSound(bool isRingtone, bool isNotification, bool isAlarm) {
  if (_filepath.empty()) return;
  // False also when the permission screen was opened instead, so no "done" animation plays then.
  if (!SaveSoundOptimize::CheckAndRequestWriteSettingsPermission(_filepath, isRingtone, isNotification, isAlarm))
    return;
  ShowSystemSoundSet(engine(), Completed);
}

void ShowSystemSoundSet(engine::Engine& engine, engine::SceneObject* completed) {
  // Hiding and showing again restarts the "done" animation; its sound follows in real time.
  setActive(completed, false);
  tween::Tweens::of(engine).delayedCall(
      0.5f,
      [] { core::uiSounds().PlayCompleted(); },
      true);
  setActive(completed, true);
}

}  // namespace mb
