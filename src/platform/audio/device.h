// Device: where mixed audio goes. Backends live in a folder each (sdl/, null/) and are picked at start
// from the table in device.cpp by kind or by name ("sdl", "null").
// Threading: every member is called on the main thread; a device with its own audio thread calls
// Mixer::mix() from there.
#pragma once

#include "platform/audio/mixer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mb::audio {

enum class DeviceKind { Sdl, Null };

std::optional<DeviceKind> deviceKindFromName(std::string_view name);
std::string_view deviceKindName(DeviceKind kind);

struct DeviceParams {
  int rate = 48000;
  int bufferFrames = 256;
  std::string name;  // the output device; empty for the default one
};

class Device {
 public:
  virtual ~Device() = default;
  virtual DeviceKind kind() const = 0;
  // The command ring is full: let the mixing side drain it. The main thread may wait here.
  virtual void makeRoom() = 0;
  // Mixes `seconds` of output on the calling thread. Devices with their own thread have nothing to do.
  virtual void pump(double /*seconds*/) {}
  // Mixes into `out` on the calling thread; only for devices without a thread of their own.
  virtual bool mixOffline(float* /*out*/, size_t /*frames*/) { return false; }
  // The device went away (unplugged, or its server is gone) and will not call the mixer again.
  virtual bool lost() const { return false; }
};

// Names of a backend's output devices now; none for backends without a choice.
std::vector<std::string> deviceNames(DeviceKind kind);

// Null with `error` set when the backend cannot start.
std::unique_ptr<Device> openDevice(DeviceKind kind, Mixer& mixer, const DeviceParams& params, std::string& error);

}  // namespace mb::audio
