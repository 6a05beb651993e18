// SettingManager: the settings popup of the main scene, with the sound-effects, vibration and reminders
// switches and the privacy entry. Sound effects are on at every start (kept in memory only) and mute the
// interface sounds' source when off; vibration is stored under "IsVibrateEnable" (1 on, the default; 0 off);
// reminders under "IsReminderEnable" (off removes what is scheduled). Where there is nothing to vibrate
// (the desktop) the vibration switch shows as unavailable and ignores taps, rather than being a switch
// that does nothing. The privacy entry shows the consent
// choice and opens the consent form to change it. The hub opens the popup; hideSetting closes it and
// restores the banners.
// Main thread only.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "playback/audio_source.h"

namespace mb {

class SettingManager : public engine::Component {
 public:
  ui::Button* SfxBtn = nullptr;
  ui::Button* ShakeBtn = nullptr;
  ui::Button* ReminderBtn = nullptr;
  ui::Button* PrivacyBtn = nullptr;
  AudioSource* source = nullptr;
  ui::PictureRef defaultToggle, selectToggle;
  // Tints that go with the two pictures, so a switch reads without artwork.
  Color defaultTint = Color::rgb(0x9a8fb8), selectTint = Color::rgb(0x4cd964);
  Color unavailableTint = Color::rgb(0xc9c2d8);
  engine::SceneObject* setting = nullptr;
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
  void showSetting() {}
  void hideSetting();

 protected:
  void onDestroy() override;
  // Shows the sound-effects, reminders and privacy entries as they are; the vibration switch keeps its
  // authored look until tapped, or shows as unavailable.
  void start() override;

 private:
  void showUnavailable(ui::Button* button) const;
  std::shared_ptr<bool> privacyFormOpen_;  // false once this popup is gone: the form may outlive it
};

}  // namespace mb
