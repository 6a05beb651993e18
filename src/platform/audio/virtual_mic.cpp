/*
 * Picks the virtual microphone backend by name and supplies an inert one for when there is none,
 * so callers use the same interface either way.
 */
#include "platform/audio/virtual_mic.h"

#include "platform/audio/pulse/pulse_mic.h"

namespace mb::audio {

namespace {

// No sound server to make devices on: always unavailable, so callers need no special case.
class NoVirtualMic final : public VirtualMic {
 public:
  Availability availability() override {
    return {false, "no sound server (PulseAudio or PipeWire) is running", MicProblem::NoSoundServer};
  }
  int removeLeftovers() override { return 0; }
  bool enable(MicFeed&, std::string& error) override {
    // Reuses the text of availability(), so both give the same reason; the feed is left untouched.
    error = availability().reason;
    return false;
  }
  void disable() override {}
  bool enabled() const override { return false; }
  bool setPassThrough(bool, std::string& error) override {
    error = availability().reason;
    return false;
  }
  bool passThrough() const override { return false; }
};

}  // namespace

// Names are compared exactly, so "Pulse" gets the unavailable one too.
std::unique_ptr<VirtualMic> openVirtualMic(std::string_view backend) {
  if (backend == "pulse") return openPulseMic();
  return std::make_unique<NoVirtualMic>();
}

}  // namespace mb::audio
