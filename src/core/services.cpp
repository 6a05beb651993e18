#include "core/services.h"

#include "platform/store/prefs.h"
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
}

}  // namespace

const Services& services() { return installed(); }

ServiceScope::ServiceScope(const Services& services) : previous_(installed()) { install(services); }

ServiceScope::~ServiceScope() { install(previous_); }

}  // namespace mb::core
