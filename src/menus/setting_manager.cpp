/*
 * Paints the switches of the settings popup from their current state and handles the taps that
 * change them. A switch handler changes one setting and then repaints its own row through
 * UpdateButtonUI, so picture, tint and caption move together. start has to run before the
 * vibration switch is used, since it settles the availability that ToggleVibration tests, while
 * onEnable refreshes the sound rows. The consent form answers later through a callback, which
 * checks a flag shared with onDestroy before it touches the component.
 */
#include "menus/setting_manager.h"

#include "core/pref_keys.h"
#include "core/ui_sounds.h"
#include "localization/localization_text.h"
#include "platform/os/os.h"
#include "platform/sdk/consent/consent.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "playback/btn_sound_effect.h"
#include "services/game_notification_manager.h"
#include "soundboard/tile_keys.h"
#include "storage/popup_banners.h"

namespace mb {

namespace {

void playClick() { core::uiSounds().PlayClickSound(); }

}  // namespace

void SettingManager::start() {
  UpdateButtonUI(SfxBtn, isSfxOn);
  UpdateButtonUI(ReminderBtn, GameNotificationManager::RemindersEnabled());
  UpdatePrivacyUI();
  UpdateButtonUI(KeyHintsBtn, store::prefs().getInt(kShowKeyHints, 0) == 1);
  vibrationAvailable = os::canVibrate();
  if (!vibrationAvailable) showUnavailable(ShakeBtn);
}

void SettingManager::onEnable() { showSoundRows(); }

void SettingManager::showUnavailable(ui::Widget* widget, const char* reasonKey) const {
  if (!widget) return;
  widget->setInteractable(false);
  // A slider has no on/off picture or caption, so it only stops taking input; the disabled look
  // below is for buttons.
  if (dynamic_cast<ui::Button*>(widget)) {
    if (auto* image = widget->object().get<ui::Image>()) {
      image->setPicture(defaultToggle);
      image->setColor(unavailableTint);
    }
    if (auto* caption = widget->object().getInChildren<LocalizationText>(true)) caption->setKey("settings_unavailable");
  }
  // The reason label is a sibling of the widget, found by name under their common parent. A row
  // without one is still disabled, just without an explanation.
  engine::SceneObject* row = widget->object().parent();
  engine::SceneObject* reason = row ? row->child("Reason") : nullptr;
  if (!reason || !reasonKey) return;
  if (auto* text = reason->get<LocalizationText>()) text->setKey(reasonKey);
  reason->setActive(true);
}

void SettingManager::UpdateButtonUI(ui::Button* button, bool isActive) const {
  if (!button) return;
  if (auto* image = button->object().get<ui::Image>()) {
    image->setPicture(isActive ? selectToggle : defaultToggle);
    image->setColor(isActive ? selectTint : defaultTint);
  }
  if (auto* caption = button->object().getInChildren<LocalizationText>(true))
    caption->setKey(isActive ? "settings_on" : "settings_off");
}

void SettingManager::toggleSfx() {
  isSfxOn = !isSfxOn;
  // The mute changes before the click is requested, so the click is played under the new setting,
  // not the old one.
  if (source) source->setMute(!isSfxOn);
  UpdateButtonUI(SfxBtn, isSfxOn);
  playClick();
}

void SettingManager::ToggleVibration() {
  if (!vibrationAvailable) return;
  store::Prefs& prefs = store::prefs();
  // Only a stored 1 counts as on: a missing key reads as 1 and the first tap writes 0, while a
  // stored 0 or 2 leads to 1.
  if (prefs.getInt(prefkeys::IsVibrateEnable, 1) == 1) {
    prefs.setInt(prefkeys::IsVibrateEnable, 0);
    log::error("tắt");
    UpdateButtonUI(ShakeBtn, false);
  } else {
    playClick();
    os::vibrate(100);
    prefs.setInt(prefkeys::IsVibrateEnable, 1);
    log::error("bật");
    UpdateButtonUI(ShakeBtn, true);
  }
}

void SettingManager::ToggleReminders() {
  const bool on = !GameNotificationManager::RemindersEnabled();
  GameNotificationManager::SetRemindersEnabled(on);
  UpdateButtonUI(ReminderBtn, on);
  playClick();
}

void SettingManager::OnPrivacyBtnClick() {
  playClick();
  auto alive = std::make_shared<bool>(true);
  privacyFormOpen_ = alive;
  sdk::consent::module().showPrivacyOptionsForm([this, alive](std::optional<sdk::consent::FormError> error) {
    // Logged before the flag test because it needs nothing from the component. The callback holds
    // its own reference to the flag, so the flag can still be read when the component, and its
    // member with it, is gone.
    if (error) log::error("ShowFormConsent: " + error->message);
    if (*alive) UpdatePrivacyUI();
  });
}

void SettingManager::UpdatePrivacyUI() {
  if (!PrivacyBtn) return;
  auto* caption = PrivacyBtn->object().getInChildren<LocalizationText>(true);
  if (!caption) return;
  switch (sdk::consent::module().decision()) {
    case sdk::consent::Decision::Consented: caption->setKey("privacy_consented"); break;
    case sdk::consent::Decision::Refused: caption->setKey("privacy_refused"); break;
    case sdk::consent::Decision::None: caption->setKey("privacy_unknown"); break;
  }
}

void SettingManager::onDestroy() {
  // Null when the form was never opened.
  if (privacyFormOpen_) *privacyFormOpen_ = false;
}

void SettingManager::ToggleKeyHints() {
  store::Prefs& prefs = store::prefs();
  // The default here is off, unlike vibration: a missing key reads as 0, so the first tap stores
  // 1.
  const bool on = prefs.getInt(kShowKeyHints, 0) != 1;
  prefs.setInt(kShowKeyHints, on ? 1 : 0);
  prefs.save();
  UpdateButtonUI(KeyHintsBtn, on);
  playClick();
}

void SettingManager::hideSetting() {
  BannersForClosedPopup();
  if (setting) setting->setActive(false);
}

}  // namespace mb
