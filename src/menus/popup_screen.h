// PopupScreen: the hub of the main scene, reachable as PopupScreen::Instance() while the main scene
// lives, and the notices the subsystems below ask for (core::Notices). It sets the screen up on its first frame (coin label, all-memes view, the daily bonus when one
// is due, the grid, the banners, the start-up ads, the version label), keeps the coin label on the wallet,
// and offers the shared notice popup, the side menu, the all-memes / favourites switch, the search bar,
// the feedback e-mail and the buttons that open the other popups of the main scene.
//
// Banner rule: opening a popup hides the mediation banner and shows the rectangle banner (logged as
// "show rectangle " at error level); each popup restores them when it closes itself.
//
// The objects are authored with the scene; a missing one is a fault of the screen and its step is skipped.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/coin_fly_in.h"
#include "core/notices.h"
#include "core/unique_component.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/side_menu.h"
#include "platform/ui/text_field.h"

namespace mb {

class MemeGridGen;
class PopupNotification;

class PopupScreen : public UniqueComponent<PopupScreen>, public core::Notices, public core::CoinFlyIn {
 public:
  engine::Ref<MemeGridGen> memes;
  engine::Ref<ui::Label> CoinTxt;
  // The coin fly-in: copies of CoinPref pop up in the CoinReward layer and fly to the coin icon CoinImg.
  engine::Template CoinPref;
  engine::Ref<engine::SceneObject> CoinReward;
  engine::Ref<engine::SceneObject> CoinImg;
  float _duration = 1.f;      // seconds of one coin's flight
  float _totalDelay = 0.5f;   // seconds over which the coins of one burst start
  engine::Ref<ui::SideMenu> SlideMenu;
  engine::Ref<ui::Toggle> FavAndHomeToggle;     // off: all memes, on: favourites
  engine::Ref<engine::SceneObject> Background;  // the backdrop while the side menu is open
  engine::Ref<engine::SceneObject> DailyBonusObj;
  engine::Ref<engine::SceneObject> PopupRate;
  engine::Ref<engine::SceneObject> PopupSetting;
  engine::Ref<engine::SceneObject> OutOfCoinObj;
  engine::Ref<engine::SceneObject> PopupLanguge;
  engine::Ref<PopupNotification> popupNotification;
  engine::Ref<engine::SceneObject> RATE;  // menu entries hidden when the hub starts
  engine::Ref<engine::SceneObject> MOREGAME;
  engine::Ref<ui::Label> VersionTxt;
  // Search: the button opens the bar over the header's title with the keyboard in its field; typing
  // filters the grid, and Escape or the bar's close button ends the search.
  engine::Ref<engine::SceneObject> SearchBtn;
  engine::Ref<engine::SceneObject> SearchBar;
  engine::Ref<ui::TextField> SearchField;
  // Store package ids of the cross-promotion buttons (each a MoreGameController), in button order.
  std::vector<std::string> crossPromotionPackages;

  void OnInitScreen();
  // The shared notice: callers pass localized texts (as a rule "no_connection_title", "no_connection").
  void ShowNotification(const std::string& title, const std::string& message) override;
  void ShowNoConnection() override;

  void OnMenuBtnClick();
  void OnCloseMenuBtnClick();
  void OnChangeToggle();
  void OnCoinBtnClick();
  void OnDailyBonusBtnClick();
  void OnSettingBtnClick();
  // Opens the rating popup unless the user has already rated.
  void OnReviewFeedBackBtnClick() override;
  void OnContactWithUSBtnClick() { SupportButton(); }
  // Composes the feedback e-mail and hands it to the platform's URL opener.
  void SupportButton();
  void OnLangugeBtnClick();
  void OnDownloadFolderBtnClick();
  void OnFolderByURLBtnClick();
  void OnMOREGAMEBtnClick();
  void OnPrivacyBtnClick();
  void OnCoinsChanged(int coins);
  void OnSearchBtnClick();
  void OnSearchChanged(const std::string& query);
  // Clears the query, closes the bar and returns the grid to the view and page before.
  void CloseSearch();

  // A burst of `amount` coins from `parent`, the first at once and the rest spread over _totalDelay; each
  // flies for _duration and plays the coin sound as it lands. Returns the seconds after which the caller
  // credits its coins (_totalDelay + _duration), also when it makes no coin.
  float SpawnCoin(int amount, engine::SceneObject* parent) override;
  // One coin, placed up to 100 units off `parent`, growing from 0.1 to full size over timeDelay, then
  // flying to CoinImg with an in-back ease. Real time, like the credit it goes with.
  void ShowCoin(float timeDelay, engine::SceneObject* parent);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  Event<int>::Id coinsSubscription_ = 0;  // 0: none (event ids start at 1)
};

}  // namespace mb
