// A small main screen for the grid tests: the grid and pager on the real tile templates, the hub with
// its notice, a catalogue of N memes with pictures, and a preference store on disk so a test can
// restart the app (a new engine over the same files); both installed for the world's lifetime. The
// resources are the world's own over the built-in folder, or the ones a test hands it (their root and
// loaders set up before the catalogue takes its handles).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/meme_manager_data.h"
#include "core/installed.h"
#include "core/services.h"
#include "menus/popup_notification.h"
#include "menus/popup_screen.h"
#include "platform/engine/runtime.h"
#include "platform/store/prefs.h"
#include "platform/store/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "playback/sound_button.h"
#include "scenes/templates/meme_tiles.h"
#include "soundboard/meme_grid_gen.h"
#include "soundboard/swipe_controller.h"
#include "support/testing.h"

namespace mb::testing {

struct GridWorld {
  InstalledPrefs prefs;
  std::unique_ptr<store::Resources> ownResources;
  store::Resources& resources;  // with stand-in pictures
  core::ServiceScope installed{core::servicesWith({.resources = &resources})};
  engine::Engine engine;
  engine::VirtualClockRunner run{engine, 0.1};
  engine::SceneObject& canvas = engine.create("Canvas");
  MemeGridGen* grid = nullptr;
  SwipeController* pager = nullptr;
  engine::SceneObject* notice = nullptr;

  GridWorld(const TempDir& dir, int memeCount, engine::LocalDateTime day, store::Resources* shared = nullptr)
      : prefs(dir / "prefs.db"),
        ownResources(shared ? nullptr : std::make_unique<store::Resources>()),
        resources(shared ? *shared : *ownResources) {
    engine.clock().set(day, 0);
    resources.setLoader<ui::Picture>(store::Kind::Picture, [](const std::filesystem::path&) {
      return std::make_shared<ui::Picture>(8, 8);
    });
    canvas.add<ui::Canvas>();
    auto& data = MemeManagerData::Instance();
    data.jsonPath = dir / "memeData.json";
    data.memeElements->clear();
    for (int i = 0; i < memeCount; ++i) {
      MemeElement meme(0, "Meme/air_horn", "meme " + std::to_string(i), "Sound/meme_" + std::to_string(i),
                       EffectType::ScaleBounce, 1, 0, false);
      data.memeElements->push_back(std::move(meme));
    }
    buildHub();
    buildGrid();
    run.frames(1);
  }
  ~GridWorld() { resources.stopWorker(); }

  void buildHub() {
    auto& hub = canvas.add<PopupScreen>();
    notice = &engine.create("PopupNotification", &canvas);
    auto& popup = notice->add<PopupNotification>();
    popup.TitleTxt = &engine.create("TitleTxt", notice).add<ui::Label>();
    popup.MessageTxt = &engine.create("MessageTxt", notice).add<ui::Label>();
    notice->setActive(false);
    hub.popupNotification = &popup;
  }

  void buildGrid() {
    auto& screen = engine.create("Soundboard", &canvas);
    grid = &screen.add<MemeGridGen>();
    pager = &screen.add<SwipeController>();
    grid->swipeController = pager;
    grid->memeManagerData = &MemeManagerData::Instance();
    grid->pictureTileTemplate = scenes::pictureTileTemplate();
    grid->textTileTemplate = scenes::textTileTemplate();
    grid->dontTouchTileTemplate = scenes::dontTouchTileTemplate();
    grid->gridContainer = &engine.create("Grid", &screen);
    grid->PopupReward = &engine.create("PopupReward", &screen);
    grid->PopupReward->setActive(false);
    grid->WatchedAds = &engine.create("WatchedAds", grid->PopupReward).add<ui::Button>();
    grid->ShowUIEmpty = &engine.create("ShowUIEmpty", &screen);
    grid->ContainerFavEmpty = &engine.create("ContainerFavEmpty", grid->ShowUIEmpty);
    engine.create("Title", grid->ContainerFavEmpty);
    grid->NextButton = &engine.create("Next", &screen);
    grid->PreButton = &engine.create("Prev", &screen);
    pager->memeGridGen = grid;
    pager->nextButton = &grid->NextButton->add<ui::Button>();
    pager->preButton = &grid->PreButton->add<ui::Button>();
    pager->PageNumberParent = &engine.create("PageNumbers", &screen);
    pager->pageNumberTemplate = scenes::pageNumberTemplate();
    grid->memePerPage = scenes::kMemePerPage;
  }

  MemeList& memes() { return *MemeManagerData::Instance().memeElements; }

  // The tiles of the current build, in order (old tiles wait for the end of the frame to go).
  static std::vector<engine::SceneObject*> live(const engine::SceneObject& parent) {
    std::vector<engine::SceneObject*> out;
    for (auto* child : parent.children())
      if (!child->isDestroyed()) out.push_back(child);
    return out;
  }
  std::vector<engine::SceneObject*> tiles() const { return live(*grid->gridContainer); }
  std::vector<std::string> tileNames() const {
    std::vector<std::string> names;
    for (auto* tile : tiles()) names.push_back(tile->name());
    return names;
  }
  std::vector<std::string> pickNames() const {
    std::vector<std::string> names;
    auto picks = live(*grid->ContainerFavEmpty);
    for (size_t i = 1; i < picks.size(); ++i) names.push_back(picks[i]->get<SoundButton>()->_audioPath);
    return names;
  }
  static ui::Button* button(engine::SceneObject& tile, const char* path) {
    auto* o = tile.find(path);
    return o ? o->get<ui::Button>() : nullptr;
  }
};

}  // namespace mb::testing
