/*
 * Runs the remote configuration as a chain of callbacks: awake, Init, OnDependencies,
 * OnDefaultsSet, FetchDataAsync, FetchComplete and GetData, each step started by the one before. A
 * failed step ends the chain, and the statics then keep the values they had. The callbacks hold an
 * engine::Ref to the component and test it before use, since the component may be gone when the
 * client answers. Addresses pass IsAllowedAddress before they replace a value in force.
 */
#include "services/remote_config.h"

#include <cctype>
#include <cmath>

#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "ads/interstitial_ad_manager_for_15s.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/log.h"
#include "platform/store/settings.h"

namespace mb {

namespace {

sdk::RemoteConfigClient& client() { return sdk::remoteConfig(); }

std::string lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Replaces `field` with the remote address only when it may be used.
void takeAddress(std::string& field, const char* key, const std::string& otherScheme, bool mayBeEmpty) {
  std::string remote = client().getString(key);
  // An unchanged value returns early, so an address equal to the one in force is neither checked
  // nor logged.
  if (remote == field) return;
  // An empty remote value has no scheme and fails the check, so it can clear the field only where
  // mayBeEmpty is set.
  if ((mayBeEmpty && remote.empty()) || IsAllowedAddress(remote, otherScheme)) {
    field = remote;
    return;
  }
  log::warning(std::string("remote configuration: \"") + key + "\" is not an allowed address; keeping " +
               (field.empty() ? "the empty default" : field));
}

}  // namespace

bool IsAllowedAddress(const std::string& url, const std::string& otherScheme) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = lower(url.substr(0, colon));
  // For the extra scheme it is enough that something follows the colon; no "//" or host is asked
  // for. An empty otherScheme switches this branch off.
  if (!otherScheme.empty() && scheme == lower(otherScheme)) return url.size() > colon + 1;
  if (scheme != "http" && scheme != "https") return false;
  // This also guards the substr below: once "://" has matched, colon + 3 cannot lie past the end
  // of the string.
  if (url.compare(colon, 3, "://") != 0) return false;
  // The host runs up to the first '/', '?' or '#', or to the end if there is none. With "https"
  // the colon is at 5 and the host starts at 8.
  auto host = url.substr(colon + 3, url.find_first_of("/?#", colon + 3) - (colon + 3));
  return !host.empty();
}

void RemoteConfig::awake() {
  claim();
  Init();
}

void RemoteConfig::Init() {
  const auto& settings = store::settings();
  // Only empty fields are filled, so a value set earlier survives. This must precede
  // CompiledDefaults, which sends both addresses to the client.
  if (urldownload.empty()) urldownload = settings.get("content_base_url");
  if (urlMoreGame.empty()) urlMoreGame = settings.get("more_games_url");
  engine::Ref<RemoteConfig> self(this);
  // The queue is fetched here, on the main thread, so the callback can post to it without touching
  // the component. It is held by reference and must outlive the chain.
  auto& queue = engine().mainQueue();
  client().checkAndFixDependencies([self, &queue](sdk::DependencyStatus status) { OnDependencies(status, self, queue); });
}

// Steps 2 and 3 may run off the main thread: they only read the statics and talk to the client, and
// bring the chain back to the main thread once the defaults are set.
void RemoteConfig::OnDependencies(sdk::DependencyStatus status, engine::Ref<RemoteConfig> self,
                                  engine::MainQueue& queue) {
  if (status != sdk::DependencyStatus::Available) {
    log::error("[Firebase] Could not resolve all Firebase dependencies: " +
               std::string(sdk::dependencyStatusName(status)));
    return;
  }
  client().setDefaults(CompiledDefaults(), [self, &queue] {
    // The Ref is only resolved inside the posted task, on the main thread.
    queue.post([self] {
      if (RemoteConfig* config = self.get()) config->OnDefaultsSet();
    });
  });
}

// The keys must match the ones GetData reads, or a value without a remote entry would not fall
// back to its default here.
sdk::ConfigDefaults RemoteConfig::CompiledDefaults() {
  return {
      {"isShowOpenAds", isShowOpenAds},
      {"forceAdsCountdown", static_cast<double>(forceAdsCountdown)},
      {"inactivityThreshold", static_cast<double>(inactivityThreshold)},
      {"isShowAds", isShowAds},
      {"KBM_is_Show_Collapse", KBM_is_Show_Collapse},
      {"urldownload", urldownload},
      {"urlMoreGame", urlMoreGame},
      {"isShowNativeOverlay", isShowNativeOverlay},
  };
}

void RemoteConfig::OnDefaultsSet() {
  log::error("RemoteConfig configured and ready!");
  FetchDataAsync();
}

void RemoteConfig::FetchDataAsync() {
  engine::Ref<RemoteConfig> self(this);
  client().fetch(0, [self](sdk::TaskState state) {
    if (RemoteConfig* config = self.get()) config->FetchComplete(state);
  });
}

void RemoteConfig::FetchComplete(sdk::TaskState state) {
  if (state == sdk::TaskState::Canceled)
    log::info("Fetch canceled.");
  else if (state == sdk::TaskState::Faulted)
    log::info("Fetch encountered an error.");
  else
    log::info("Fetch completed successfully!");

  // The state passed in is only logged; what happens next depends on the client's own record of
  // the last fetch.
  auto info = client().info();
  switch (info.lastFetchStatus) {
    case sdk::LastFetchStatus::Success: {
      engine::Ref<RemoteConfig> self(this);
      // The activation result is ignored: GetData runs either way and copies whatever values the
      // client then holds.
      client().activate([self, info](bool) {
        log::info("Remote data loaded and ready (last fetch time " + sdk::formatUtc(info.fetchTimeMs) + ").");
        if (RemoteConfig* config = self.get()) config->GetData();
      });
      break;
    }
    case sdk::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled)
        log::info("Fetch throttled until " + sdk::formatUtc(info.throttledEndTimeMs));
      else if (info.lastFetchFailureReason == sdk::FetchFailureReason::Error)
        log::info("Fetch failed for unknown reason");
      break;
    case sdk::LastFetchStatus::Pending:
      log::info("Latest Fetch call still pending.");
      break;
  }
}

void RemoteConfig::GetData() {
  auto& c = client();
  // The threshold is cut to whole numbers, 30.9 becoming 30, while forceAdsCountdown below keeps
  // its fraction.
  inactivityThreshold = static_cast<float>(std::trunc(c.getDouble("inactivityThreshold")));
  KBM_is_Show_Collapse = c.getBool("KBM_is_Show_Collapse");
  forceAdsCountdown = static_cast<float>(c.getDouble("forceAdsCountdown"));
  isShowOpenAds = c.getBool("isShowOpenAds");
  isShowNativeOverlay = c.getBool("isShowNativeOverlay");
  isShowAds = c.getBool("isShowAds");
  takeAddress(urldownload, "urldownload", "", true);
  takeAddress(urlMoreGame, "urlMoreGame", store::settings().get("store_url_scheme"), false);

  // The ad managers come last, so that they start from the values just copied.
  Interstitial_AdManager_For_15s::Instance().StartInterstitial_AdManager();
  AdvertisementManager::Instance().ResetForce();
  AppBannerRectangleAdManager::Instance().LoadAndShowBanner();
  AppBannerCollapseAdManager::Instance();
}

}  // namespace mb
