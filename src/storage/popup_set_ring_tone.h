// PopupSetRingTone: offers to make a meme's sound the ringtone, notification or alarm sound. The grid
// activates it and hands over the sound's WAV file with OnCreate, frames later for a web sound: the path
// is cleared when it opens and its buttons wait for the new one, so they never act on the previous meme.
//
// Ringtone and alarm first show a rewarded video (and need a network for it); the notification sound is
// free and works offline. Without the permission to change system sounds no video is offered: the
// permission screen opens instead, and the user taps again once it is granted.
//
// On the desktop the sounds go into the user's sound theme; StatusTxt says what was set, and RestoreBtn
// (shown while that theme is in use) puts the theme from before back.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace mb {

class PopupSetRingTone : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Completed;  // the "done" animation
  // The ad tags of the buttons that show a rewarded video first.
  std::vector<engine::Ref<engine::SceneObject>> iconAds;
  std::vector<engine::Ref<ui::Button>> setButtons;  // ringtone, notification, alarm: usable once a path is there
  engine::Ref<ui::Label> StatusTxt;             // what was set (desktop); may be absent
  engine::Ref<engine::SceneObject> RestoreBtn;  // may be absent
  std::string _filepath;                      // set only by OnCreate; cleared when the popup opens

  void OnCreate(const std::string& filepath);

  void OnSetRingtoneBtnClick() { setAfterVideo(true, false, false); }
  void OnSetSMSSoundBtnClick() { setSystemSound(false, true, false); }
  void OnSetAlarmBtnClick() { setAfterVideo(false, false, true); }
  void OnRestoreBtnClick();
  void OnCloseBtnClick();

 protected:
  void onEnable() override;

 private:
  void setAfterVideo(bool isRingtone, bool isNotification, bool isAlarm);
  void setSystemSound(bool isRingtone, bool isNotification, bool isAlarm);
  void waitForPath(bool waiting);
  void showStatus(const char* key);
  void showRestore();
};

}  // namespace mb
