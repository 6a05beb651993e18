// The null device: no thread and no output. Time moves only when the main thread pumps it, which makes
// playback follow a virtual clock exactly (a 2-second clip ends after 2 seconds of pumping).
// Threading: main thread only; the mixer runs on the caller's thread.
#pragma once

#include "platform/audio/device.h"

#include <vector>

namespace mb::audio {

class NullDevice final : public Device {
 public:
  NullDevice(Mixer& mixer, const DeviceParams& params);

  DeviceKind kind() const override { return DeviceKind::Null; }
  void makeRoom() override { mixer_.applyCommands(); }
  // Mixes exactly `seconds` of frames overall: the fraction of a frame left over carries to the next call.
  void pump(double seconds) override;
  bool mixOffline(float* out, size_t frames) override;

 private:
  Mixer& mixer_;
  const int rate_;
  double remainder_ = 0.0;
  std::vector<float> scratch_;
};

std::unique_ptr<Device> openNullDevice(Mixer& mixer, const DeviceParams& params, std::string& error);

}  // namespace mb::audio
