// An engine on a virtual clock with the scripted ad networks, remote configuration and recording
// reporting services installed, a clean preference store, the compiled remote defaults, and the
// network reachable; the deployment settings of the app's assets. Everything is put back when the world goes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/advertisement_manager.h"
#include "core/services.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/fake/recording_sinks.h"
#include "platform/sdk/fake/scripted_ad_network.h"
#include "platform/sdk/fake/scripted_remote_config.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/files.h"
#include "platform/store/settings.h"
#include "services/remote_config.h"
#include "startup/app_environment.h"

namespace mb::testing {

// The statics of RemoteConfig, saved and put back.
struct RemoteValues {
  bool isShowAds = RemoteConfig::isShowAds;
  bool isShowOpenAds = RemoteConfig::isShowOpenAds;
  bool isShowNativeOverlay = RemoteConfig::isShowNativeOverlay;
  bool collapse = RemoteConfig::KBM_is_Show_Collapse;
  float force = RemoteConfig::forceAdsCountdown;
  float idle = RemoteConfig::inactivityThreshold;
  std::string download = RemoteConfig::urldownload;
  std::string moreGame = RemoteConfig::urlMoreGame;
  void restore() const {
    RemoteConfig::isShowAds = isShowAds;
    RemoteConfig::isShowOpenAds = isShowOpenAds;
    RemoteConfig::isShowNativeOverlay = isShowNativeOverlay;
    RemoteConfig::KBM_is_Show_Collapse = collapse;
    RemoteConfig::forceAdsCountdown = force;
    RemoteConfig::inactivityThreshold = idle;
    RemoteConfig::urldownload = download;
    RemoteConfig::urlMoreGame = moreGame;
  }
};

// Scripted ad networks (both fill), remote configuration and recording sinks installed on `engine`'s
// queue, the deployment settings loaded into the installed ones, the network reachable. Put back when it
// goes. For a world of its own that wants the banners it asks for to show.
struct ScriptedAds {
  RemoteValues saved;
  sdk::Post post;
  sdk::ScriptedAdNetwork mediation{post};
  sdk::ScriptedAdNetwork direct{post};
  sdk::ScriptedRemoteConfig remote{post};
  sdk::RecordingAnalytics analytics;
  sdk::RecordingAttribution attribution;
  sdk::RecordingAppEvents appEvents;
  sdk::RecordingCrashReporter crashes;
  core::ServiceScope installed{core::servicesWith(
      {.reachable = true, .sdk = {&mediation, &direct, &remote, &analytics, &attribution, &appEvents, &crashes}})};

  explicit ScriptedAds(engine::Engine& engine)
      : post([&engine](std::function<void()> work) { engine.mainQueue().post(std::move(work)); }) {
    if (auto text = store::files::readText(appAssets() / "settings.json")) (void)store::settings().loadJson(*text);
  }
  ~ScriptedAds() { saved.restore(); }
  ScriptedAds(const ScriptedAds&) = delete;
  ScriptedAds& operator=(const ScriptedAds&) = delete;

  bool bannerShown() const { return mediation.onScreen(sdk::AdFormat::Banner); }
  bool rectangleShown() const { return direct.onScreen(sdk::AdFormat::Rectangle); }
};

// The environment and the engine an AdWorld's services post to, made before them and gone after them.
struct AdWorldBase {
  AppEnvironment env;
  engine::Engine engine;
};

struct AdWorld : AdWorldBase, ScriptedAds {
  engine::VirtualClockRunner run{engine};

  AdWorld() : ScriptedAds(engine) {}

  // The manager started and its first loads done (0.2 s after the network is ready).
  AdvertisementManager& startedManager() {
    auto& ads = AdvertisementManager::Instance();
    ads.init();
    run.seconds(0.5);
    return ads;
  }

  // The main scene entered: the interstitial gate open (after the manager's first frame, which shuts it).
  AdvertisementManager& openGate() {
    auto& ads = AdvertisementManager::Instance();
    run.frames(1);
    ads.IsShowIdleAds(true);
    return ads;
  }

  bool logged(const std::string& line) const {
    for (const auto& l : env.logLines())
      if (l.find("] " + line) != std::string::npos) return true;
    return false;
  }
};

// Records the order in which a request's callbacks ran.
struct CallLog {
  std::vector<std::string> calls;
  std::function<void()> record(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
};

}  // namespace mb::testing
