// PopupToast: shown after a save. It tells where the file went and offers to open that folder, share the
// file, or make it the ringtone, notification or alarm sound. Opened by the soundboard grid,
// hidden by its close button.
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/ui/label.h"

namespace mb {

class PopupToast : public engine::Component {
 public:
  // The title that keeps the designed (localized) title and shows the action buttons.
  static constexpr const char* kSaveSuccessfully = "Save successfully";

  engine::Ref<ui::RichLabel> TitleTxt;
  engine::Ref<ui::RichLabel> PathTxt;          // the display path
  engine::Ref<engine::SceneObject> FunBtnObj;  // the action buttons
  engine::Ref<engine::SceneObject> Completed;  // the "done" animation
  std::string _filepath;                     // forward slashes only; kept until a new path comes

  // `path` is the display path (the meme's audio path); `filepath` the saved file's full path.
  void OnInit(const std::string& noti, const std::string& path, std::optional<std::string> filepath);

  void OnCloseBtnClick();
  void OnOpenFolderBtnClick();
  void OnShareBtnClick();
  void OnSetRingtoneBtnClick() { setSystemSound(true, false, false); }
  void OnSetSMSSoundBtnClick() { setSystemSound(false, true, false); }
  void OnSetAlarmBtnClick() { setSystemSound(false, false, true); }

 private:
  engine::Routine ShareAtEndOfFrame();
  void setSystemSound(bool isRingtone, bool isNotification, bool isAlarm);
};

// After a system sound was set: replays the popup's "done" animation and, half a second later, the
// completed sound.
void ShowSystemSoundSet(engine::Engine& engine, engine::SceneObject* completed);

}  // namespace mb
