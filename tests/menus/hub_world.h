// The real main scene on the headless engine for the hub tests: the built-in catalogue with stand-in
// pictures and clips, a virtual clock on a fixed day, taps through ui::Input, a temp download folder and a
// launcher that records what it would start instead of starting it. AdsHubWorld adds ad networks that fill.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_world.h"
#include "ads/advertisement_manager.h"
#include "ads/app_open_ad_manager.h"
#include "catalogue/meme_manager_data.h"
#include "menus/popup_screen.h"
#include "platform/engine/runtime.h"
#include "core/services.h"
#include "platform/os/os.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/input.h"
#include "scenes/play/play_scene_layout.h"
#include "soundboard/meme_grid_gen.h"
#include "startup/app_environment.h"
#include "support/testing.h"

namespace mb::testing {

struct HubWorld {
  static constexpr engine::LocalDateTime kToday{2024, 3, 4, 10, 0, 0};

  AppEnvironment env{appAssets()};
  TempDir downloads;
  std::vector<std::vector<std::string>> launches;
  core::ServiceScope recordedLaunches{core::servicesWith(
      {.downloads = downloads.path(), .launcher = [this](const std::vector<std::string>& argv) {
         launches.push_back(argv);
         return store::Status{};
       }})};
  engine::Engine engine;
  engine::VirtualClockRunner run{engine};
  ui::Input input{engine};

  HubWorld() { engine.clock().set(kToday, 0); }

  // Loads the catalogue and the main scene; the hub sets the screen up on the first frame.
  void boot() {
    MemeManagerData::Instance().LoadData();
    registerPlayScene(engine);
    engine.loadScene(kPlayScene);
  }
  // Runs frames, then lays the canvases out as a frame's drawing does (headless, nothing draws).
  void settle(int frames = 1) {
    run.frames(frames);
    for (ui::Canvas* canvas : ui::Canvas::all(engine)) {
      ui::DrawList list;
      ui::DrawBuilder builder(list);
      canvas->buildDrawList(builder);
    }
  }

  PopupScreen& hub() const { return *PopupScreen::Instance(); }
  MemeGridGen& grid() const { return *MemeGridGen::instance(); }
  bool active(const std::string& path) const {
    engine::SceneObject* o = engine.find(path);
    return o && o->activeInHierarchy();
  }
  void tap(const std::string& path) {
    engine::SceneObject* o = engine.find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(input.tap(*o)) << "the tap did not reach " << path;
    settle();
  }
  void openMenu() {
    tap("**/Header/MenuBtn");
    run.seconds(0.5);
    settle();
  }
  std::vector<engine::SceneObject*> tiles() const {
    std::vector<engine::SceneObject*> live;
    for (engine::SceneObject* tile : grid().gridContainer->children())
      if (!tile->isDestroyed()) live.push_back(tile);
    return live;
  }
};

// The hub with scripted ad networks (mediation and direct) installed and started, the deployment
// settings, the network reachable: the banners it asks for show. Boot it as the hub world.
struct AdsHubWorld : HubWorld {
  ScriptedAds ads{engine};

  AdsHubWorld() {
    AdvertisementManager::Instance().init();
    AppOpenAdManager::Instance().OnInit();
  }

  bool bannerShown() const { return ads.bannerShown(); }
  bool rectangleShown() const { return ads.rectangleShown(); }
};

}  // namespace mb::testing
