// SoundOutput: the user's sound settings, kept in the preference store and applied to the audio system:
// the master volume, the interface sounds' own level, evening out the memes' loudness, and "Play into
// microphone" (the virtual microphone) with the real microphone passed through it.
//
// Preference keys: "SoundVolume" and "InterfaceVolume" (float 0..1, default 1; slider positions, the gain
// is the square so the slider feels even), "EvenLoudness" (int, default 1), "PlayIntoMicrophone" and
// "MicrophonePassThrough" (int, default 0), "LoudnessTarget" (float LUFS; default the deployment setting
// "loudness_target_lufs", itself -16 by default) and "OutputDevice" (text, the device's name; empty or
// missing: the default device).
//
// At start, devices a crashed run left on the sound server are removed, then the switches are applied.
// Asking the sound server whether it can take a microphone runs a tool, so the answer is kept: a yes
// until making the microphone fails, a no for kMicRecheck (a server started later is seen on the next
// ask after that).
// Main thread only; it must die before the audio system.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/system.h"
#include "platform/audio/virtual_mic.h"

namespace mb {

class SoundOutput {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kMicRecheck = std::chrono::seconds(5);

  // `now` is the clock the kept microphone answer ages by.
  SoundOutput(audio::System& audio, std::unique_ptr<audio::VirtualMic> mic,
              std::function<Clock::time_point()> now = Clock::now);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  float volume() const { return volume_; }
  void setVolume(float position);
  float interfaceVolume() const { return interfaceVolume_; }
  void setInterfaceVolume(float position);

  // The output device, kept by name (empty: the default one), and those there are now.
  std::vector<std::string> outputDevices() { return audio_.outputs(); }
  const std::string& outputDevice() const { return audio_.output(); }
  void setOutputDevice(const std::string& name);

  bool evenLoudness() const { return evenLoudness_; }
  void setEvenLoudness(bool on);
  double loudnessTarget() const { return loudnessTarget_; }
  // Clamped to -40..0 LUFS.
  void setLoudnessTarget(double lufs);

  // Whether the sound server can take a virtual microphone, and why not (the kept answer, see above).
  audio::Availability microphoneAvailability();
  bool playIntoMicrophone() const { return mic_->enabled(); }
  // False (logged, the choice kept off) when the microphone cannot be made.
  bool setPlayIntoMicrophone(bool on);
  bool passThrough() const { return mic_->passThrough(); }
  // While the microphone is off the choice is only kept, for when it comes on; false when the sound
  // server cannot take it.
  bool setPassThrough(bool on);
  bool passThroughChosen() const;

 private:
  void applyLevels();
  bool enableMicrophone();

  audio::System& audio_;
  std::unique_ptr<audio::VirtualMic> mic_;
  std::function<Clock::time_point()> now_;
  std::optional<audio::Availability> micAnswer_;
  Clock::time_point micAskedAt_;
  audio::MicFeed feed_;
  float volume_ = 1.0f;
  float interfaceVolume_ = 1.0f;
  bool evenLoudness_ = true;
  double loudnessTarget_ = audio::kDefaultTargetLufs;
};

}  // namespace mb
