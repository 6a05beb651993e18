// DeviceHost: the output devices a backend offers, by name, and opening one of them. The System keeps
// to the chosen device by name through it (see System::setOutput). Tests script one; the app uses the
// backend's own, from hostFor().
// Threading: main thread only.
#pragma once

#include "platform/audio/device.h"

#include <memory>
#include <string>
#include <vector>

namespace mb::audio {

class DeviceHost {
 public:
  virtual ~DeviceHost() = default;
  // Names of the output devices there are now.
  virtual std::vector<std::string> outputs() = 0;
  // The device named `params.name`, or the default one when the name is empty; null with `error` set
  // when it will not open.
  virtual std::unique_ptr<Device> open(Mixer& mixer, const DeviceParams& params, std::string& error) = 0;
};

// The host of a backend: SDL's device list for "sdl", none for "null".
std::unique_ptr<DeviceHost> hostFor(DeviceKind kind);

}  // namespace mb::audio
