// The sound rows of the settings popup, over the SoundOutput of the sound services.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/services.h"
#include "localization/localization_text.h"
#include "menus/setting_manager.h"
#include "playback/sound_output.h"

namespace mb {

namespace {

// The loudness targets a tap steps through, quietest first (broadcast, podcast, streaming, loud).
constexpr double kLoudnessTargets[] = {-23, -18, -16, -14};

// Rounds to the nearest whole number for display only, so -15.6 reads "-16 LUFS" while the output
// keeps its exact value.
std::string lufsText(double lufs) { return std::to_string(int(std::lround(lufs))) + " LUFS"; }

// Any problem other than missing tools is reported as a missing server.
const char* micReasonKey(audio::MicProblem problem) {
  return problem == audio::MicProblem::NoServerTools ? "settings_mic_no_tools" : "settings_mic_no_server";
}

// Finds the label the same way showUnavailable does, as a child of the widget's parent; the two
// must agree or a shown reason would stay up.
void hideReason(ui::Widget* widget) {
  engine::SceneObject* row = widget ? widget->object().parent() : nullptr;
  if (engine::SceneObject* reason = row ? row->child("Reason") : nullptr) reason->setActive(false);
}

}  // namespace

void SettingManager::showChoice(ui::Button* button, const std::string& text) const {
  if (!button) return;
  if (auto* caption = button->object().getInChildren<ui::Label>(true)) caption->setText(text);
}

void SettingManager::showSoundRows() {
  SoundOutput* output = core::services().output;
  if (!output) {
    for (ui::Widget* row : std::initializer_list<ui::Widget*>{VolumeSlider, EvenLoudnessBtn, LoudnessTargetBtn,
                                                              OutputDeviceBtn, MicrophoneBtn, PassThroughBtn})
      showUnavailable(row);
    return;
  }
  if (VolumeSlider) VolumeSlider->setValue(output->volume(), false);
  UpdateButtonUI(EvenLoudnessBtn, output->evenLoudness());
  showChoice(LoudnessTargetBtn, lufsText(output->loudnessTarget()));
  showOutputDevice();
  showMicrophoneRows();
}

// Reads the output without a null check, so callers must have made sure there is one. An empty
// device name stands for the default device and is shown by its localized name, or "Default" when
// there is no such text.
void SettingManager::showOutputDevice() {
  const std::string& device = core::services().output->outputDevice();
  showChoice(OutputDeviceBtn,
             device.empty() ? CustomLocalization::Get("settings_output_default").value_or("Default") : device);
}

// Needs a non-null output too. Availability is asked again on each call, so the rows can go from
// unavailable to usable and back.
void SettingManager::showMicrophoneRows() {
  SoundOutput& output = *core::services().output;
  const audio::Availability mic = output.microphoneAvailability();
  if (!mic.available) {
    showUnavailable(MicrophoneBtn, micReasonKey(mic.problem));
    showUnavailable(PassThroughBtn, micReasonKey(mic.problem));
    return;
  }
  // Undoes what showUnavailable did to the rows; the picture, tint and caption are then replaced
  // by UpdateButtonUI below.
  for (ui::Button* button : {MicrophoneBtn, PassThroughBtn}) {
    if (button) button->setInteractable(true);
    hideReason(button);
  }
  UpdateButtonUI(MicrophoneBtn, output.playIntoMicrophone());
  UpdateButtonUI(PassThroughBtn, output.passThroughChosen());
}

void SettingManager::setVolume(float position) {
  if (SoundOutput* output = core::services().output) output->setVolume(position);
}

void SettingManager::toggleEvenLoudness() {
  SoundOutput* output = core::services().output;
  if (!output) return;
  output->setEvenLoudness(!output->evenLoudness());
  // Shows what the output reports after the change instead of assuming that the request took
  // effect.
  UpdateButtonUI(EvenLoudnessBtn, output->evenLoudness());
}

void SettingManager::nextLoudnessTarget() {
  SoundOutput* output = core::services().output;
  if (!output) return;
  // Finds the first target more than half a unit above the current one, which needs the table in
  // ascending order. From -18 the search value is -17.5 and gives -16; from -14 it is -13.5, past
  // the end, so the choice wraps to -23. The half keeps a value of -16.4, shown as -16, from
  // stepping to -16 again: it goes to -14.
  const double* next = std::upper_bound(std::begin(kLoudnessTargets), std::end(kLoudnessTargets),
                                        output->loudnessTarget() + 0.5);
  output->setLoudnessTarget(next == std::end(kLoudnessTargets) ? kLoudnessTargets[0] : *next);
  showChoice(LoudnessTargetBtn, lufsText(output->loudnessTarget()));
}

void SettingManager::nextOutputDevice() {
  SoundOutput* output = core::services().output;
  if (!output) return;
  std::vector<std::string> choices{std::string()};  // the default device first
  for (std::string& name : output->outputDevices()) choices.push_back(std::move(name));
  auto at = std::find(choices.begin(), choices.end(), output->outputDevice());
  // With devices A and B the choices are default, A, B: from B, index 2, the next is (2 + 1) % 3 =
  // 0, the default. A current device that is no longer listed also goes to the default. The list
  // is never empty, so the modulo has no zero divisor.
  const size_t next = at == choices.end() ? 0 : (size_t(at - choices.begin()) + 1) % choices.size();
  output->setOutputDevice(choices[next]);
  showOutputDevice();
}

void SettingManager::togglePlayIntoMicrophone() {
  SoundOutput* output = core::services().output;
  if (!output) return;
  output->setPlayIntoMicrophone(!output->playIntoMicrophone());
  // Repaints both microphone rows, since the availability is read again there and applies to both.
  showMicrophoneRows();
}

void SettingManager::togglePassThrough() {
  SoundOutput* output = core::services().output;
  if (!output) return;
  output->setPassThrough(!output->passThroughChosen());
  showMicrophoneRows();
}

}  // namespace mb
