#include "scenes/play/play_scene_layout.h"

#include "menus/popup_notification.h"
#include "menus/popup_screen.h"
#include "platform/ui/canvas.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"

namespace mb {

namespace {

namespace theme = scenes::theme;

PopupNotification& buildNotice(engine::SceneObject& canvas) {
  auto parts = scenes::popup(canvas, "PopupNotification", {900, 700}, theme::dim, theme::card, theme::popupCorner);
  auto& notice = parts.popup.add<PopupNotification>();
  auto& panel = parts.panel.object();
  notice.TitleTxt = &scenes::label(panel, "TitleTxt", {800, 120}, {0, 230}, {theme::titleSize, theme::ink, true});
  notice.MessageTxt = &scenes::label(panel, "MessageTxt", {800, 260}, {0, 30}, {theme::bodySize, theme::muted});
  auto ok = scenes::primaryButton(panel, "CloseBtn", {420, 140}, {0, -230});
  scenes::localized(ok.caption).setKey("button_ok");
  ok.button.addClickListener([&notice] { notice.OnCloseBtnClick(); });
  return notice;
}

void buildPlayScene(engine::Engine& e) {
  auto& canvas = e.create("PlayCanvas");
  canvas.add<ui::Canvas>();
  scenes::stretched(canvas, "Background").add<ui::Image>(theme::background);
  auto& header = scenes::label(canvas, "Header", {900, 140}, {0, 860}, {84, Color::rgb(0xffffff), true});
  scenes::localized(header).setKey("app_name");
  auto& hub = canvas.add<PopupScreen>();
  hub.popupNotification = &buildNotice(canvas);
}

}  // namespace

void registerPlayScene(engine::Engine& engine) { engine.registerScene(kPlayScene, buildPlayScene); }

}  // namespace mb
