/*
 * Keeps the user's sound choices in the preferences and applies them to the audio system and the
 * virtual microphone. The constructor restores them all, and each setter then stores and applies
 * one. Volumes are held as slider positions and become levels only in applyLevels. The microphone
 * is fed from feed_, which lives in this object and is attached to the audio system only after the
 * microphone was enabled.
 */
#include "playback/sound_output.h"

#include <algorithm>
#include <cmath>

#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/store/settings.h"

namespace mb {

namespace {

constexpr const char* kVolumeKey = "SoundVolume";
constexpr const char* kInterfaceVolumeKey = "InterfaceVolume";
constexpr const char* kEvenLoudnessKey = "EvenLoudness";
constexpr const char* kMicrophoneKey = "PlayIntoMicrophone";
constexpr const char* kPassThroughKey = "MicrophonePassThrough";
constexpr const char* kOutputDeviceKey = "OutputDevice";
constexpr const char* kLoudnessTargetKey = "LoudnessTarget";
constexpr double kQuietestTarget = -40.0, kLoudestTarget = 0.0;

// A value that is not finite counts as full volume, since clamp cannot repair a NaN; 1.7 becomes
// 1.
float position(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f; }

double deployedLoudnessTarget() {
  const std::string text = store::settings().get("loudness_target_lufs", "-16");
  try {
    // stod reads a leading number and ignores the rest, so "-18 dB" gives -18. Text without a
    // number throws, and a NaN fails both comparisons; both end at the warning and the default.
    const double target = std::stod(text);
    if (target >= kQuietestTarget && target <= kLoudestTarget) return target;
  } catch (const std::exception&) {
  }
  log::warning("settings: loudness_target_lufs \"" + text + "\" is no loudness between -40 and 0; using -16");
  return audio::kDefaultTargetLufs;
}

}  // namespace

SoundOutput::SoundOutput(audio::System& audio, std::unique_ptr<audio::VirtualMic> mic,
                         std::function<Clock::time_point()> now)
    : audio_(audio), mic_(std::move(mic)), now_(std::move(now)), feed_(audio.rate()) {
  auto& prefs = store::prefs();
  volume_ = position(prefs.getFloat(kVolumeKey, 1.0f));
  interfaceVolume_ = position(prefs.getFloat(kInterfaceVolumeKey, 1.0f));
  evenLoudness_ = prefs.getInt(kEvenLoudnessKey, 1) != 0;
  // A target stored by the user wins over the deployed setting, which serves only as the default.
  const float target = prefs.getFloat(kLoudnessTargetKey, float(deployedLoudnessTarget()));
  loudnessTarget_ = std::isfinite(target) ? std::clamp(double(target), kQuietestTarget, kLoudestTarget)
                                          : audio::kDefaultTargetLufs;
  applyLevels();
  audio_.setEvenLoudness(evenLoudness_, loudnessTarget_);
  audio_.setOutput(prefs.getString(kOutputDeviceKey));
  // Done before the microphone is enabled below, so only devices of an earlier run are there to
  // remove.
  if (const int left = mic_->removeLeftovers(); left > 0)
    log::info("virtual microphone: removed " + std::to_string(left) + " devices a previous run left");
  // Pass-through is tried only once the microphone is on. If enabling fails here, the stored
  // choice stays, so the next start tries again.
  if (prefs.getInt(kMicrophoneKey, 0) != 0 && enableMicrophone() && prefs.getInt(kPassThroughKey, 0) != 0)
    setPassThrough(true);
}

SoundOutput::~SoundOutput() {
  // The audio system holds a pointer to feed_, so it must let go before the microphone is switched
  // off and this object's members are destroyed.
  audio_.attachMicFeed(nullptr);
  mic_->disable();
}

void SoundOutput::applyLevels() {
  // Squaring gives finer control at the quiet end: position 0.5 becomes level 0.25, while 0 and 1
  // stay as they are.
  audio_.setLevels(volume_ * volume_, interfaceVolume_ * interfaceVolume_);
}

void SoundOutput::setVolume(float value) {
  volume_ = position(value);
  store::prefs().setFloat(kVolumeKey, volume_);
  applyLevels();
}

void SoundOutput::setInterfaceVolume(float value) {
  interfaceVolume_ = position(value);
  store::prefs().setFloat(kInterfaceVolumeKey, interfaceVolume_);
  applyLevels();
}

void SoundOutput::setOutputDevice(const std::string& name) {
  store::prefs().setString(kOutputDeviceKey, name);
  audio_.setOutput(name);
}

void SoundOutput::setEvenLoudness(bool on) {
  evenLoudness_ = on;
  store::prefs().setInt(kEvenLoudnessKey, on ? 1 : 0);
  audio_.setEvenLoudness(on, loudnessTarget_);
}

void SoundOutput::setLoudnessTarget(double lufs) {
  loudnessTarget_ = std::isfinite(lufs) ? std::clamp(lufs, kQuietestTarget, kLoudestTarget) : audio::kDefaultTargetLufs;
  store::prefs().setFloat(kLoudnessTargetKey, float(loudnessTarget_));
  // The system takes switch and target together, so each of the two setters passes the other's
  // current value along.
  audio_.setEvenLoudness(evenLoudness_, loudnessTarget_);
}

audio::Availability SoundOutput::microphoneAvailability() {
  const Clock::time_point now = now_();
  // A positive answer is kept until enabling fails; a negative one is asked again once kMicRecheck
  // has passed, so a microphone that becomes available later is noticed.
  if (!micAnswer_ || (!micAnswer_->available && now - micAskedAt_ >= kMicRecheck)) {
    micAnswer_ = mic_->availability();
    micAskedAt_ = now;
  }
  return *micAnswer_;
}

bool SoundOutput::enableMicrophone() {
  std::string error;
  if (!mic_->enable(feed_, error)) {
    log::warning("virtual microphone: " + error);
    micAnswer_.reset();  // the server may have gone: ask again
    return false;
  }
  // Attached only after enable succeeded, so the failure path has nothing to detach.
  audio_.attachMicFeed(&feed_);
  log::info(std::string("virtual microphone: \"") + std::string(audio::kVirtualMicName) + "\" is on");
  return true;
}

bool SoundOutput::setPlayIntoMicrophone(bool on) {
  if (on == playIntoMicrophone()) return true;
  store::prefs().setInt(kMicrophoneKey, on ? 1 : 0);
  if (on) {
    if (!enableMicrophone()) {
      // Takes back the choice stored above, so the next start does not try a microphone that
      // failed here.
      store::prefs().setInt(kMicrophoneKey, 0);
      return false;
    }
    // The result is ignored on purpose of the return value: the microphone itself is on, so this
    // still returns true if pass-through fails.
    if (store::prefs().getInt(kPassThroughKey, 0) != 0) setPassThrough(true);
    return true;
  }
  audio_.attachMicFeed(nullptr);
  mic_->disable();
  log::info("virtual microphone: off");
  return true;
}

bool SoundOutput::passThroughChosen() const { return store::prefs().getInt(kPassThroughKey, 0) != 0; }

bool SoundOutput::setPassThrough(bool on) {
  // With the microphone off the choice is only stored, and setPlayIntoMicrophone applies it when
  // the microphone comes on. Switching on is refused while no microphone is available; switching
  // off is accepted.
  if (!mic_->enabled()) {
    if (on && !microphoneAvailability().available) return false;
    store::prefs().setInt(kPassThroughKey, on ? 1 : 0);
    return true;
  }
  std::string error;
  const bool done = mic_->setPassThrough(on, error);
  if (!done) log::warning("virtual microphone pass-through: " + error);
  // Stores 1 only for a switch-on that worked. A failed one stores 0, so it is not repeated at the
  // next start.
  store::prefs().setInt(kPassThroughKey, on && done ? 1 : 0);
  return done;
}

}  // namespace mb
