// SettingManager: the settings popup of the main scene: the sound-effects, vibration, reminders and
// key-hint switches, the privacy entry, and the sound rows (volume, even loudness and its target, the output
// device, "Play into microphone" and the real microphone passed through it), which read and change the
// SoundOutput of the sound services. Sound effects are on at every start (kept in memory only) and mute
// the interface sounds' source when off; vibration is stored under "IsVibrateEnable" (1 on, the default;
// 0 off); reminders under "IsReminderEnable" (off removes what is scheduled); key hints under
// "ShowKeyHints". Where there is nothing to
// vibrate (the desktop) the vibration switch shows as unavailable and ignores taps, rather than being a
// switch that does nothing. So do the sound rows without sound settings to change, and the microphone
// switches without a sound server, each with the reason under its caption. A choice row (loudness target,
// output device) steps to its next value on a tap; the device list is read again each time the popup
// opens. The privacy entry shows the consent choice and opens the consent form to change it. The hub
// opens the popup; hideSetting closes it and restores the banners.
// Main thread only.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "playback/audio_source.h"

namespace mb {

class SettingManager : public engine::Component {
 public:
  engine::Ref<ui::Button> SfxBtn;
  engine::Ref<ui::Button> ShakeBtn;
  engine::Ref<ui::Button> ReminderBtn;
  engine::Ref<ui::Button> PrivacyBtn;
  engine::Ref<ui::Slider> VolumeSlider;
  engine::Ref<ui::Button> EvenLoudnessBtn;
  engine::Ref<ui::Button> LoudnessTargetBtn;
  engine::Ref<ui::Button> OutputDeviceBtn;
  engine::Ref<ui::Button> MicrophoneBtn;
  engine::Ref<ui::Button> PassThroughBtn;
  engine::Ref<ui::Button> KeyHintsBtn;  // tile key hints always on ("ShowKeyHints" 1) or only with Alt held
  engine::Ref<AudioSource> source;
  ui::PictureRef defaultToggle, selectToggle;
  // Tints that go with the two pictures, so a switch reads without artwork.
  Color defaultTint = Color::rgb(0x9a8fb8), selectTint = Color::rgb(0x4cd964);
  Color unavailableTint = Color::rgb(0xc9c2d8);
  engine::Ref<engine::SceneObject> setting;
  bool isSfxOn = true;
  bool vibrationAvailable = true;  // settled on the first frame: whether the platform can vibrate

  // The switch's picture and tint, and its "ON" / "OFF" caption when it has a localized one.
  void UpdateButtonUI(ui::Button* button, bool isActive) const;
  void toggleSfx();
  void ToggleVibration();
  void ToggleReminders();
  void OnPrivacyBtnClick();
  // The privacy entry's caption: consented, not consented or not chosen.
  void UpdatePrivacyUI();
  void setVolume(float position);
  void toggleEvenLoudness();
  void nextLoudnessTarget();
  void nextOutputDevice();
  void togglePlayIntoMicrophone();
  void togglePassThrough();
  // Shows every sound row as the sound settings stand.
  void showSoundRows();
  void ToggleKeyHints();
  void showSetting() {}
  void hideSetting();

 protected:
  void onDestroy() override;
  // Shows the sound-effects, reminders, key-hint and privacy entries as they are; the vibration switch keeps its
  // authored look until tapped, or shows as unavailable.
  void start() override;
  void onEnable() override;

 private:
  // Not interactable, "N/A", and the reason key (if any) on the row's "Reason" label.
  void showUnavailable(ui::Widget* widget, const char* reasonKey = nullptr) const;
  void showChoice(ui::Button* button, const std::string& text) const;
  void showOutputDevice();
  void showMicrophoneRows();
  std::shared_ptr<bool> privacyFormOpen_;  // false once this popup is gone: the form may outlive it
};

}  // namespace mb
