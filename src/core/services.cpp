/*
 * Holds the one installed set of services and passes its fields on to the platform modules. A
 * ServiceScope saves the current set, installs its own and puts the saved one back at its end.
 * servicesWith builds a merged set without installing it.
 */
#include "core/services.h"

#include "platform/net/reachability.h"
#include "platform/os/os.h"
#include "platform/sdk/consent/consent.h"
#include "platform/store/files.h"
#include "platform/store/prefs.h"
#include "platform/store/resources.h"
#include "platform/store/settings.h"
#include "platform/store/write_failures.h"

namespace mb::core {

namespace {

// The override can change outside install, so it is read again on each call; a scope's saved copy
// then holds the value in force at that moment.
Services& installed() {
  static Services current;
  current.reachable = net::reachabilityOverride();
  return current;
}

// Audio, http and output have no module to be passed to here and are reached through services().
// The reachability override must be passed on, or the next installed() call would replace the new
// value with the old one.
void install(const Services& services) {
  installed() = services;
  store::usePrefs(services.prefs);
  store::useSettings(services.settings);
  os::useBackend(services.os);
  store::useResources(services.resources);
  store::files::useDataDir(services.dataDir);
  os::useDownloadDirectory(services.downloads);
  os::useLauncher(services.launcher);
  net::setReachabilityOverride(services.reachable);
  os::useClipboardWriter(services.clipboard);
  store::useWriteFailureReporter(services.writeFailures);
  sdk::useServices(services.sdk);
  sdk::consent::useModule(services.consent);
}

// An unset field in `more` means "keep", so a merge can't remove a service. For the optional flag
// the test is whether it has a value: a forced false still replaces a forced true.
template <class T>
void take(T& field, const T& more) {
  if (more) field = more;
}

void take(std::filesystem::path& field, const std::filesystem::path& more) {
  if (!more.empty()) field = more;
}

sdk::SdkServices sdkWith(sdk::SdkServices with, const sdk::SdkServices& more) {
  take(with.mediation, more.mediation);
  take(with.direct, more.direct);
  take(with.remoteConfig, more.remoteConfig);
  take(with.analytics, more.analytics);
  take(with.attribution, more.attribution);
  take(with.appEvents, more.appEvents);
  take(with.crashReporter, more.crashReporter);
  return with;
}

}  // namespace

const Services& services() { return installed(); }

bool atDefaults(const Services& s) {
  const sdk::SdkServices& k = s.sdk;
  const bool noSdk = !k.mediation && !k.direct && !k.remoteConfig && !k.analytics && !k.attribution &&
                     !k.appEvents && !k.crashReporter;
  return !s.audio && !s.http && !s.output && !s.prefs && !s.settings && !s.os && !s.resources &&
         s.dataDir.empty() && s.downloads.empty() && !s.launcher && !s.reachable && !s.clipboard &&
         !s.writeFailures && noSdk && !s.consent;
}

Services servicesWith(const Services& more) {
  Services with = installed();
  take(with.audio, more.audio);
  take(with.http, more.http);
  take(with.output, more.output);
  take(with.prefs, more.prefs);
  take(with.settings, more.settings);
  take(with.os, more.os);
  take(with.resources, more.resources);
  take(with.dataDir, more.dataDir);
  take(with.downloads, more.downloads);
  take(with.launcher, more.launcher);
  take(with.reachable, more.reachable);
  take(with.clipboard, more.clipboard);
  take(with.writeFailures, more.writeFailures);
  // Merged field by field, so adding only analytics keeps the other installed sdk backends.
  with.sdk = sdkWith(with.sdk, more.sdk);
  take(with.consent, more.consent);
  return with;
}

ServiceScope::ServiceScope(const Services& services) : previous_(installed()) { install(services); }

// Scopes must end in reverse order of creation, since each puts back the set it saw when it began.
ServiceScope::~ServiceScope() { install(previous_); }

}  // namespace mb::core
