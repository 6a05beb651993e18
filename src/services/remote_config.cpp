#include "services/remote_config.h"

#include "platform/store/settings.h"

namespace mb {

void RemoteConfig::awake() {
  if (Instance && Instance != this)
    engine().destroy(*this);
  else
    Instance = this;
  Init();
}

void RemoteConfig::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void RemoteConfig::Init() {
  const auto& settings = store::settings();
  if (urldownload.empty()) urldownload = settings.get("content_base_url");
  if (urlMoreGame.empty()) urlMoreGame = settings.get("more_games_url");
}

}  // namespace mb
