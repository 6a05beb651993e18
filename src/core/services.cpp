#include "core/services.h"

#include "platform/os/os.h"
#include "platform/store/prefs.h"
#include "platform/store/resources.h"
#include "platform/store/settings.h"

namespace mb::core {

namespace {

Services& installed() {
  static Services current;
  return current;
}

void install(const Services& services) {
  installed() = services;
  store::usePrefs(services.prefs);
  store::useSettings(services.settings);
  os::useBackend(services.os);
  store::useResources(services.resources);
}

}  // namespace

const Services& services() { return installed(); }

Services servicesWith(const Services& more) {
  Services with = installed();
  if (more.audio) with.audio = more.audio;
  if (more.http) with.http = more.http;
  if (more.output) with.output = more.output;
  if (more.prefs) with.prefs = more.prefs;
  if (more.settings) with.settings = more.settings;
  if (more.os) with.os = more.os;
  if (more.resources) with.resources = more.resources;
  return with;
}

ServiceScope::ServiceScope(const Services& services) : previous_(installed()) { install(services); }

ServiceScope::~ServiceScope() { install(previous_); }

}  // namespace mb::core
