// The outside services the app's ad, configuration and reporting code talks to. The program installs
// its backends with core's service scope (tests install fakes the same way); a service left out is its
// null backend, so callers never check for null. Installed services must outlive every caller (their
// scope ends before they go).
//
// Main thread only.
#pragma once

#include "platform/sdk/ad_network.h"
#include "platform/sdk/event_sinks.h"
#include "platform/sdk/remote_config_client.h"

namespace mb::sdk {

struct SdkServices {
  AdNetwork* mediation = nullptr;
  AdNetwork* direct = nullptr;
  RemoteConfigClient* remoteConfig = nullptr;
  Analytics* analytics = nullptr;
  Attribution* attribution = nullptr;
  AppEvents* appEvents = nullptr;
  CrashReporter* crashReporter = nullptr;
};

// The hook of core's service scope: replaces the installed set and returns the one it replaced; the
// default argument puts every null backend back.
SdkServices useServices(const SdkServices& services = {});

AdNetwork& mediation();
AdNetwork& direct();
RemoteConfigClient& remoteConfig();
Analytics& analytics();
Attribution& attribution();
AppEvents& appEvents();
CrashReporter& crashReporter();

}  // namespace mb::sdk
