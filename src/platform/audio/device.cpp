#include "platform/audio/device.h"

#include "platform/audio/null/null_device.h"
#include "platform/audio/sdl/sdl_device.h"

namespace mb::audio {

namespace {

using OpenFn = std::unique_ptr<Device> (*)(Mixer&, const DeviceParams&, std::string&);

struct DeviceEntry {
  std::string_view name;
  DeviceKind kind;
  OpenFn open;
};

const DeviceEntry kDevices[] = {
    {"sdl", DeviceKind::Sdl, openSdlDevice},
    {"null", DeviceKind::Null, openNullDevice},
};

const DeviceEntry* entryFor(DeviceKind kind) {
  for (const DeviceEntry& e : kDevices)
    if (e.kind == kind) return &e;
  return nullptr;
}

}  // namespace

std::optional<DeviceKind> deviceKindFromName(std::string_view name) {
  for (const DeviceEntry& e : kDevices)
    if (e.name == name) return e.kind;
  return std::nullopt;
}

std::string_view deviceKindName(DeviceKind kind) {
  const DeviceEntry* e = entryFor(kind);
  return e ? e->name : std::string_view("?");
}

std::unique_ptr<Device> openDevice(DeviceKind kind, Mixer& mixer, const DeviceParams& params, std::string& error) {
  const DeviceEntry* e = entryFor(kind);
  if (!e) {
    error = "unknown audio device kind";
    return nullptr;
  }
  return e->open(mixer, params, error);
}

}  // namespace mb::audio
