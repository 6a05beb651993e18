#include "platform/audio/null/null_device.h"

#include <algorithm>
#include <cmath>

namespace mb::audio {

namespace {
constexpr size_t kScratchFrames = 1024;
// Slack for binary fractions such as 1/60 s, whose frame count lands a hair below a whole number.
constexpr double kFrameEpsilon = 1e-6;
}  // namespace

NullDevice::NullDevice(Mixer& mixer, const DeviceParams& params)
    : mixer_(mixer), rate_(params.rate), scratch_(2 * kScratchFrames) {}

void NullDevice::pump(double seconds) {
  if (!(seconds > 0.0)) return;
  const double wanted = seconds * rate_ + remainder_;
  const double whole = std::floor(wanted + kFrameEpsilon);
  remainder_ = wanted - whole;
  for (auto left = size_t(whole); left > 0;) {
    const size_t n = std::min(left, kScratchFrames);
    mixer_.mix(scratch_.data(), n);
    left -= n;
  }
}

bool NullDevice::mixOffline(float* out, size_t frames) {
  mixer_.mix(out, frames);
  return true;
}

std::unique_ptr<Device> openNullDevice(Mixer& mixer, const DeviceParams& params, std::string& /*error*/) {
  return std::make_unique<NullDevice>(mixer, params);
}

}  // namespace mb::audio
