/*
 * Finds the backend functions that list and open audio outputs for a device kind. Every lookup, by
 * name or by kind, scans the one table kDevices, and the host object forwards to the same free
 * functions, so both routes behave alike. A kind without a row gives a placeholder name, an empty
 * list or a null device with an error.
 */
#include "platform/audio/device.h"

#include "platform/audio/device_host.h"

#include "platform/audio/null/null_device.h"
#include "platform/audio/sdl/sdl_device.h"

namespace mb::audio {

namespace {

using OpenFn = std::unique_ptr<Device> (*)(Mixer&, const DeviceParams&, std::string&);
using ListFn = std::vector<std::string> (*)();

// Fills the list column for a backend without a choice, so deviceNames can call it without a null
// check.
std::vector<std::string> noNames() { return {}; }

struct DeviceEntry {
  std::string_view name;
  DeviceKind kind;
  OpenFn open;
  ListFn list;
};

const DeviceEntry kDevices[] = {
    {"sdl", DeviceKind::Sdl, openSdlDevice, sdlOutputNames},
    {"null", DeviceKind::Null, openNullDevice, noNames},
};

// Points into the static table, so the result stays valid; null when no row matches.
const DeviceEntry* entryFor(DeviceKind kind) {
  for (const DeviceEntry& e : kDevices)
    if (e.kind == kind) return &e;
  return nullptr;
}

}  // namespace

// The match is exact and case-sensitive: "sdl" is found, "SDL" is not.
std::optional<DeviceKind> deviceKindFromName(std::string_view name) {
  for (const DeviceEntry& e : kDevices)
    if (e.name == name) return e.kind;
  return std::nullopt;
}

std::string_view deviceKindName(DeviceKind kind) {
  const DeviceEntry* e = entryFor(kind);
  return e ? e->name : std::string_view("?");
}

std::vector<std::string> deviceNames(DeviceKind kind) {
  const DeviceEntry* e = entryFor(kind);
  return e ? e->list() : std::vector<std::string>{};
}

namespace {

// Stores just the kind, so each outputs() call runs the backend's list function afresh.
class TableHost final : public DeviceHost {
 public:
  explicit TableHost(DeviceKind kind) : kind_(kind) {}
  std::vector<std::string> outputs() override { return deviceNames(kind_); }
  std::unique_ptr<Device> open(Mixer& mixer, const DeviceParams& params, std::string& error) override {
    return openDevice(kind_, mixer, params, error);
  }

 private:
  DeviceKind kind_;
};

}  // namespace

std::unique_ptr<DeviceHost> hostFor(DeviceKind kind) { return std::make_unique<TableHost>(kind); }

std::unique_ptr<Device> openDevice(DeviceKind kind, Mixer& mixer, const DeviceParams& params, std::string& error) {
  const DeviceEntry* e = entryFor(kind);
  if (!e) {
    error = "unknown audio device kind";
    return nullptr;
  }
  return e->open(mixer, params, error);
}

}  // namespace mb::audio
