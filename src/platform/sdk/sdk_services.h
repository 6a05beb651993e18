// The outside services the app's ad, configuration and reporting code talks to. The program installs
// its backends at start (tests install fakes); a service left out is its null backend, so callers never
// check for null. Installed services must outlive every caller (uninstall before they go).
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

// Replaces the installed set; the default argument puts every null backend back.
void install(const SdkServices& services = {});

AdNetwork& mediation();
AdNetwork& direct();
RemoteConfigClient& remoteConfig();
Analytics& analytics();
Attribution& attribution();
AppEvents& appEvents();
CrashReporter& crashReporter();

}  // namespace mb::sdk
