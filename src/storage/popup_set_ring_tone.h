// PopupSetRingTone: offers to make a meme's sound the phone's ringtone, notification or alarm sound. The
// grid activates it and hands over the sound's WAV file with OnCreate; its close button hides it.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace mb {

class PopupSetRingTone : public engine::Component {
 public:
  engine::SceneObject* Completed = nullptr;   // the "done" animation
  std::vector<engine::SceneObject*> iconAds;  // the ad tags of the buttons that show a rewarded video first
  std::string _filepath;                      // kept between openings; set only by OnCreate

  void OnCreate(const std::string& filepath);

  void OnSetRingtoneBtnClick() { setSystemSound(true, false, false); }
  void OnSetSMSSoundBtnClick() { setSystemSound(false, true, false); }
  void OnSetAlarmBtnClick() { setSystemSound(false, false, true); }
  void OnCloseBtnClick();

 private:
  void setSystemSound(bool isRingtone, bool isNotification, bool isAlarm);
};

}  // namespace mb
