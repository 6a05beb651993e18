// System: the audio facility's entry point. It owns the mixer, the device and the voice slots, and
// makes Sources.
//
//   mb::audio::System audio({.kind = mb::audio::DeviceKind::Null});
//   auto source = audio.createSource();
//   source->setClip(clip);
//   source->play();
//   audio.pump(1.0 / 60);  // headless: mix one frame's time; with SDL, call update() every frame
//
// The output device is kept by name (Config::output, setOutput): when it goes, sound moves to the default
// device and Config::onOutputChange hears of it once; when it returns (looked for once a second of update
// time) sound moves back. A device lost while playing never stops playback: the voices live in the mixer.
// If no device will open, the System says so once through Config::log and runs on the null device.
// Every play takes one of Config::maxVoices slots until its end is collected; when none is free the play
// is refused (it returns false and nothing plays), so a runaway caller cannot starve
// the audio thread or make it allocate.
// Threading: main thread only. Config::tap runs on the mixing thread and must obey its rules: no
// locks, no allocation, no waiting, no I/O.
#pragma once

#include "platform/audio/device.h"
#include "platform/audio/device_host.h"
#include "platform/audio/mixer.h"
#include "platform/audio/source.h"
#include "platform/audio/voices.h"

#include <functional>
#include <memory>
#include <string>

namespace mb::audio {

// The chosen output device went away (device empty: the default one was lost), or came back.
struct OutputChange {
  enum class Kind { Lost, Back };
  Kind kind;
  std::string device;
};

struct Config {
  DeviceKind kind = DeviceKind::Sdl;
  int rate = 48000;
  int bufferFrames = 256;
  int maxVoices = 1024;
  float volume = 1.0f;          // master gain, both groups
  float interfaceLevel = 1.0f;  // interface sounds' gain under the master
  std::function<void(const std::string&)> log;     // empty: stderr
  std::function<void(const OutputChange&)> onOutputChange;  // called from update(), main thread
  std::string output;                              // the chosen output device; empty: the default one
  std::shared_ptr<DeviceHost> host;                // where devices come from; empty: the kind's own
  MixTap tap = nullptr;
  void* tapUser = nullptr;
};

class System {
 public:
  explicit System(Config config = {});
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  std::unique_ptr<Source> createSource();

  // Watches the output device and collects the mixer's "ended" reports; call once per frame with the
  // time since the last call.
  void update(double elapsed = 0.0);
  // Null device: mixes exactly `seconds` of audio (fractions of a frame carry over), then update().
  // Other devices: update() only.
  void pump(double seconds);
  // Null device only: renders `frames` stereo frames into `out`, then update(). False on other devices.
  bool mix(float* out, size_t frames);

  // Levels glide to their new values (see Mixer); gains, 1 = as recorded.
  void setLevels(float volume, float interfaceLevel);
  float volume() const { return volume_; }
  float interfaceLevel() const { return interfaceLevel_; }
  // Memes played from now on are brought to `targetLufs` while `on`.
  void setEvenLoudness(bool on, double targetLufs = kDefaultTargetLufs);

  // Sends the memes to `feed` as well as to the device; null stops. Returns once the mixing thread has
  // let go of the feed it had, so that one may then be destroyed.
  void attachMicFeed(MicFeed* feed);

  DeviceKind device() const { return device_->kind(); }
  // The output devices there are now, and the chosen one (empty: the default one).
  std::vector<std::string> outputs();
  const std::string& output() const { return chosen_; }
  void setOutput(const std::string& name);
  int rate() const { return mixer_.rate(); }
  // Slots taken by voices that play or whose end is not collected yet.
  int busyVoices() const { return voices_->busySlots(); }

 private:
  void say(const std::string& line) const;
  void tell(OutputChange::Kind kind, const std::string& device) const;
  void openOutput(const std::string& name);
  void watchOutput(double elapsed);

  Mixer mixer_;
  const DeviceParams params_;
  std::shared_ptr<DeviceHost> host_;
  std::function<void(const std::string&)> log_;
  std::function<void(const OutputChange&)> onOutputChange_;
  std::string chosen_;
  bool onChosen_ = false;
  bool onNull_ = false;      // no device of the host would open
  bool lostToNull_ = false;  // ...after a loss: the default device is tried again
  double sinceCheck_ = 0.0;
  std::unique_ptr<Device> device_;
  std::unique_ptr<VoiceRegistry> voices_;
  float volume_;
  float interfaceLevel_;
  MicFeed* feed_ = nullptr;
  uint32_t feedGeneration_ = 0;
};

}  // namespace mb::audio
