/*
 * Assembles the main scene and registers it under its name. The sound player and the soundboard
 * are built first, then the hub's layer over them, and the hub is given the grid before its
 * header, menu and popups are wired. The order of the calls is also the drawing order within the
 * canvas.
 */
#include "scenes/play/play_scene_layout.h"

#include "menus/handoff_notice.h"
#include "platform/ui/canvas.h"
#include "scenes/loading/loading_popups.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"
#include "scenes/play/play_scene_parts.h"
#include "scenes/play/soundboard_screen.h"
#include "scenes/popups/save_popups.h"

namespace mb {

namespace {

namespace theme = scenes::theme;

// The popups in drawing order: a popup opened from another one (the out-of-coin offer from the save popup,
// a notice from anywhere) comes later, so it is drawn on top.
void buildPopups(engine::SceneObject& layer, PopupScreen& hub, MemeGridGen& grid, btnSoundEffect& sounds) {
  hub.DailyBonusObj = &scenes::buildPopupDailyBonus(layer).object();

  PopupSave& save = scenes::buildPopupSave(layer);
  PopupToast& toast = scenes::buildPopupToast(layer);
  // The link goes both ways: the popup gets the grid, and the grid gets the popup's object.
  save.grid = &grid;
  grid.PopupSave = &save.object();
  grid.PopupToast = &toast.object();
  grid.PopupSetRingTone = &scenes::buildPopupSetRingTone(layer).object();

  SettingManager& settings = scenes::buildPopupSetting(layer);
  settings.source = sounds.audioSource;
  hub.PopupSetting = &settings.object();
  hub.PopupRate = &scenes::buildPopupRate(layer).object();

  hub.OutOfCoinObj = &scenes::buildPopupOutOfCoin(layer).object();
  // Set only now because the offer is built after the save popup; both the hub and the save popup
  // refer to the same object.
  save.OutOfCoinObj = hub.OutOfCoinObj;

  hub.PopupLanguge = &scenes::buildLanguagePicker(layer).object();
  hub.popupNotification = &scenes::buildNotice(layer);
}

void buildPlayScene(engine::Engine& e) {
  scenes::buildSoundPlayer(e);
  engine::SceneObject& canvas = e.create("PlayCanvas");
  canvas.add<ui::Canvas>();
  scenes::stretched(canvas, "Background").add<ui::Image>(theme::background);
  btnSoundEffect& sounds = scenes::buildInterfaceSounds(canvas);
  MemeGridGen& grid = buildSoundboardScreen(canvas);

  engine::SceneObject& layer = scenes::stretched(canvas, "PopupScreen");
  PopupScreen& hub = layer.add<PopupScreen>();
  layer.add<HandoffNotice>();
  hub.memes = &grid;
  scenes::buildHubHeader(layer, hub);
  scenes::buildSideMenu(layer, hub);
  buildPopups(layer, hub, grid, sounds);
  scenes::buildCoinFlyIn(layer, hub);
}

}  // namespace

// Only hands over the builder; no scene object is created by this function itself.
void registerPlayScene(engine::Engine& engine) { engine.registerScene(kPlayScene, buildPlayScene); }

}  // namespace mb
