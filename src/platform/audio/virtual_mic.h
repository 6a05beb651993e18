// VirtualMic: a microphone other programs (calls, recorders, streams) can pick, named "Memeboard
// Microphone", that hears what the mixer sends it, and optionally the real microphone passed through.
// Backends the device way: "pulse" (PulseAudio, or PipeWire's pulse server: pactl for the devices,
// libpulse-simple for the feed) and "none", which is never available.
//
// Devices made here are marked as this app's, so that removeLeftovers() finds the ones a crashed run left
// behind. disable() and the destructor remove everything enable() made.
// Threading: main thread only, except feed(), whose ring the mixing thread writes (see MicFeed).
#pragma once

#include "platform/audio/sample_ring.h"

#include <memory>
#include <string>
#include <string_view>

namespace mb::audio {

inline constexpr std::string_view kVirtualMicName = "Memeboard Microphone";
inline constexpr std::string_view kVirtualMicSource = "memeboard_mic";
inline constexpr std::string_view kVirtualMicSink = "memeboard_mic_feed";

// Interleaved stereo float samples on their way from the mixing thread to the sound server.
struct MicFeed {
  explicit MicFeed(int rate) : rate(rate), ring(size_t(rate) * 2 * 2) {}  // two seconds of slack
  const int rate;
  SampleRing ring;
};

// Why there can be no virtual microphone, for callers that say it in the user's language.
enum class MicProblem { None, NoSoundServer, NoServerTools };

struct Availability {
  bool available = false;
  std::string reason;  // why not, when not
  MicProblem problem = MicProblem::None;
};

class VirtualMic {
 public:
  virtual ~VirtualMic() = default;
  virtual Availability availability() = 0;
  // Removes devices of this app that a previous run left; returns how many.
  virtual int removeLeftovers() = 0;
  // Makes the microphone and starts sending it `feed` (which must outlive disable()).
  virtual bool enable(MicFeed& feed, std::string& error) = 0;
  virtual void disable() = 0;
  virtual bool enabled() const = 0;
  // Routes the default input into the microphone too. Only while enabled.
  virtual bool setPassThrough(bool on, std::string& error) = 0;
  virtual bool passThrough() const = 0;
};

// "pulse" or "none"; anything else is "none".
std::unique_ptr<VirtualMic> openVirtualMic(std::string_view backend);

}  // namespace mb::audio
