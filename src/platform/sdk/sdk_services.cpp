/*
 * Hands out the installed services, or a fallback for each one left null. The choice is made on
 * every call, so a reference kept across useServices() still points to the earlier service.
 */
#include "platform/sdk/sdk_services.h"

#include <utility>

#include "platform/engine/engine.h"
#include "platform/sdk/null/null_ad_network.h"
#include "platform/sdk/null/null_remote_config.h"

namespace mb::sdk {

namespace {

SdkServices installed;

// Null backends raise their few callbacks through the running engine's queue.
void postToCurrentEngine(std::function<void()> work) {
  // With no engine running the work is dropped, and the callback in it never comes.
  if (engine::Engine::hasCurrent()) engine::Engine::current().mainQueue().post(std::move(work));
}

template <class T>
T& orNull(T* service) {
  // One fallback per service type, built on first use; T must be default-constructible, so its own
  // method bodies act as the null service.
  static T none;
  return service ? *service : none;
}

}  // namespace

SdkServices useServices(const SdkServices& services) { return std::exchange(installed, services); }

AdNetwork& mediation() {
  // Separate from the fallback in direct(), so handlers set on one do not replace the other's.
  static NullAdNetwork none(postToCurrentEngine);
  return installed.mediation ? *installed.mediation : none;
}

AdNetwork& direct() {
  static NullAdNetwork none(postToCurrentEngine);
  return installed.direct ? *installed.direct : none;
}

RemoteConfigClient& remoteConfig() {
  static NullRemoteConfig none(postToCurrentEngine);
  return installed.remoteConfig ? *installed.remoteConfig : none;
}

Analytics& analytics() { return orNull(installed.analytics); }
Attribution& attribution() { return orNull(installed.attribution); }
AppEvents& appEvents() { return orNull(installed.appEvents); }
CrashReporter& crashReporter() { return orNull(installed.crashReporter); }

}  // namespace mb::sdk
