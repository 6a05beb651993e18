// The sound system's configuration for tests: a device that takes its buffers and plays nothing.
#pragma once

#include "platform/audio/system.h"

namespace mb::testing {

inline audio::Config nullDevice() {
  audio::Config config;
  config.kind = audio::DeviceKind::Null;
  return config;
}

}  // namespace mb::testing
