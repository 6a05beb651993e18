/*
 * Runs the hub of the main scene: awake registers it for notices, coin fly-ins and wallet changes,
 * start builds the first view, and the button handlers open popups or pass the work to the grid,
 * the ads and the URL opener. What awake hands out points back to this object, so onDestroy has to
 * take it back. The handlers share the scene references, which are tested where they are used, so
 * a missing object costs its own step and not the rest of the screen.
 */
#include "menus/popup_screen.h"

#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "ads/app_open_ad_manager.h"
#include "core/app_version.h"
#include "core/main_use_info.h"
#include "core/player_data.h"
#include "core/pref_keys.h"
#include "core/ui_sounds.h"
#include "localization/custom_localization.h"
#include "localization/popup_language_drop_down.h"
#include "menus/feedback_mail.h"
#include "menus/popup_notification.h"
#include "platform/os/url_opener.h"
#include "platform/store/prefs.h"
#include "platform/store/settings.h"
#include "rewards/coin_credit.h"
#include "rewards/popup_daily_bonus.h"
#include "services/remote_config.h"
#include "soundboard/meme_grid_gen.h"
#include "storage/popup_banners.h"
#include "storage/save_sound_optimize.h"

namespace mb {

using engine::setActive;

void PopupScreen::awake() {
  // When the claim fails, this object offers nothing and subscribes to nothing, and
  // coinsSubscription_ stays 0.
  if (!claim()) return;
  core::Provided<core::Notices>::offer(this);
  core::Provided<core::CoinFlyIn>::offer(this);
  // Scale zero keeps the language popup out of sight even if it is active; OnLangugeBtnClick has
  // to set it back to one as well as activate it.
  if (PopupLanguge) PopupLanguge->rect().scale = {0, 0, 0};
  coinsSubscription_ = MainUseInfo::Instance().OnCoinsChanged.subscribe([this](int coins) { OnCoinsChanged(coins); });
}

void PopupScreen::onDestroy() {
  core::Provided<core::Notices>::withdraw(this);
  core::Provided<core::CoinFlyIn>::withdraw(this);
  UniqueComponent::onDestroy();
  // The wallet may be gone before the hub at teardown, hence Existing and the null test in place
  // of Instance.
  if (MainUseInfo* wallet = MainUseInfo::Existing()) wallet->OnCoinsChanged.unsubscribe(coinsSubscription_);
}

void PopupScreen::start() {
  setActive(MOREGAME, false);
  setActive(RATE, false);
  OnInitScreen();
}

void PopupScreen::OnInitScreen() {
  // Pending coins are paid before the balance is read, so the label starts from the balance after
  // the payment.
  coincredit::PayPending();
  OnCoinsChanged(MainUseInfo::Instance().Coins());
  // Quietly: the view is already all memes, so no interstitial is asked for here.
  if (FavAndHomeToggle) FavAndHomeToggle->setIsOn(false, false);
  setActive(Background, false);
  setActive(SearchBar, false);

  // Closed first, so the state the popup was authored in does not matter and only a due bonus
  // opens it.
  setActive(DailyBonusObj, false);
  if (PopupDailyBonus::IsBonusDue(engine().localNow())) setActive(DailyBonusObj, true);

  if (memes) memes->OnInitMeme();

  // The rectangle banner is loaded here but hidden two calls later, so the scene starts with the
  // mediation banner showing and the rectangle one ready for the first popup.
  AppBannerRectangleAdManager::Instance().LoadAndShowBanner();
  AppBannerCollapseAdManager::Instance().LoadAndShowBanner();
  AppBannerRectangleAdManager::Instance().HideBannerRectangle();
  AdvertisementManager::Instance().ShowBanner();

  // While FIRSTGAME is absent or 0, neither the app-open ad nor the idle ads are started here.
  if (store::prefs().getInt(prefkeys::FIRSTGAME, 0) != 0) {
    AppOpenAdManager::Instance().ShowAppOpenAd_OnlyFirtGame();
    AdvertisementManager::Instance().IsShowIdleAds(true);
  }

  if (VersionTxt) VersionTxt->setText(kAppVersion);
}

void PopupScreen::ShowNotification(const std::string& title, const std::string& message) {
  BannersForOpenPopup();
  if (!popupNotification) return;
  popupNotification->object().setActive(true);
  popupNotification->ShowNoti(title, message);
}

void PopupScreen::ShowNoConnection() {
  ShowNotification(CustomLocalization::Get("no_connection_title").value_or(""),
                   CustomLocalization::Get("no_connection").value_or(""));
}

void PopupScreen::OnMenuBtnClick() {
  setActive(Background, true);
  if (SlideMenu) SlideMenu->open();
}

void PopupScreen::OnCloseMenuBtnClick() { setActive(Background, false); }

void PopupScreen::OnChangeToggle() {
  core::uiSounds().PlayClickSound();
  // The callback may run after the scene has gone, so it holds a Ref, tested through get(), and
  // not a bare this.
  engine::Ref<PopupScreen> self(this);
  AdvertisementManager::Instance().ShowInterstitial(
      [self] {
        PopupScreen* hub = self.get();
        if (!hub || !hub->memes || !hub->FavAndHomeToggle) return;
        // The switch is read when the callback runs, not at the press, so the grid follows the
        // position it has by then.
        if (hub->FavAndHomeToggle->isOn())
          hub->memes->ShowFavouriteMemes();
        else
          hub->memes->ShowAllMemes();
      },
      {}, {});
}

void PopupScreen::OnCoinBtnClick() {
  BannersForOpenPopup();
  setActive(OutOfCoinObj, true);
}

void PopupScreen::OnDailyBonusBtnClick() {
  if (!DailyBonusObj) return;
  DailyBonusObj->setActive(true);
  if (auto* bonus = DailyBonusObj->get<PopupDailyBonus>()) bonus->Init();
}

void PopupScreen::OnSettingBtnClick() {
  setActive(PopupSetting, true);
  BannersForOpenPopup();
}

void PopupScreen::OnReviewFeedBackBtnClick() {
  // isRate is set by Rate::Rating on five stars; a lower rating leaves this button working.
  if (PlayerData::Instance().gameData.isRate) return;
  BannersForOpenPopup();
  setActive(PopupRate, true);
}

void PopupScreen::SupportButton() {
  os::openUrl(FeedbackMailUrl(store::settings().get("support_email"), ThisDevice()));
}

void PopupScreen::OnLangugeBtnClick() {
  if (!PopupLanguge) return;
  PopupLanguge->setActive(true);
  PopupLanguge->rect().scale = {1, 1, 1};
  // This popup only hides the mediation banner; it does not go through BannersForOpenPopup as the
  // notice, coin, settings and rating popups do.
  AdvertisementManager::Instance().HideBanner();
  if (auto* picker = PopupLanguge->get<PopupLanguageDropDown>()) picker->OnInit();
}

void PopupScreen::OnDownloadFolderBtnClick() {
  startRoutine(SaveSoundOptimize::CheckAndRequestPermissions());
  SaveSoundOptimize::OpenSoundFolder();
}

void PopupScreen::OnFolderByURLBtnClick() { SaveSoundOptimize::OpenFolderByURL(); }

void PopupScreen::OnMOREGAMEBtnClick() { os::openUrl(RemoteConfig::urlMoreGame); }

void PopupScreen::OnPrivacyBtnClick() { os::openUrl(store::settings().get("policy_page_url")); }

void PopupScreen::OnSearchBtnClick() {
  setActive(SearchBar, true);
  if (SearchField) SearchField->takeKeyboard();
}

void PopupScreen::OnSearchChanged(const std::string& query) {
  if (memes) memes->Search(query);
}

// The grid is reset by the explicit empty search at the end, so it does not depend on the field
// reporting its cleared text.
void PopupScreen::CloseSearch() {
  if (SearchField) SearchField->setText("", false);
  setActive(SearchBar, false);
  if (memes) memes->Search("");
}

// Besides the wallet's event, OnInitScreen calls this once, since the event only reports later
// changes.
void PopupScreen::OnCoinsChanged(int coins) {
  if (CoinTxt) CoinTxt->setText(std::to_string(coins));
}

}  // namespace mb
