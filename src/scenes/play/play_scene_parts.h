// The parts of "PlayScene" beside the soundboard: the hub's header and side menu, and the small popups
// of the main scene. Each popup is built inactive under `layer`; its opener activates it. Layout numbers
// (sizes, colours, the daily coin amounts) live here.
// Main thread, inside the scene builder.
#pragma once

#include "menus/popup_notification.h"
#include "menus/popup_screen.h"
#include "menus/rate.h"
#include "menus/setting_manager.h"
#include "platform/engine/engine.h"
#include "rewards/popup_daily_bonus.h"
#include "rewards/popup_out_of_coin.h"

namespace mb::scenes {

// "Header": the menu button, the title, the favourites switch (FavAndHomeToggle) and the coin button
// with CoinTxt. Wires the hub's fields and handlers.
void buildHubHeader(engine::SceneObject& layer, PopupScreen& hub);
// "Background" (the backdrop) and "SlideMenu", the drawer with its entries, the cross-promotion
// buttons and the version line. Wires the hub's fields and handlers.
void buildSideMenu(engine::SceneObject& layer, PopupScreen& hub);
// "CoinReward", the layer the flying coins cross above every popup, and the coin they copy (CoinPref).
void buildCoinFlyIn(engine::SceneObject& layer, PopupScreen& hub);

PopupNotification& buildNotice(engine::SceneObject& layer);
PopupDailyBonus& buildPopupDailyBonus(engine::SceneObject& layer);
PopupOutOfCoin& buildPopupOutOfCoin(engine::SceneObject& layer);
SettingManager& buildPopupSetting(engine::SceneObject& layer);
Rate& buildPopupRate(engine::SceneObject& layer);

}  // namespace mb::scenes
