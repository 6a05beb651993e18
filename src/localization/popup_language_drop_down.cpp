/*
 * Applies the tapped language, highlights its button and swaps the ads around the popup. start
 * wires the buttons to SelectLanguage, which sets the language and then has ShowChosen repaint the
 * backgrounds; OnInit uses the same repaint for the language in use. Whether a start-up flow
 * exists helps decide which ads appear and what the next button leads to.
 */
#include "localization/popup_language_drop_down.h"

#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "ads/app_native_overlay_ad_manager.h"
#include "core/pref_keys.h"
#include "core/startup_flow.h"
#include "core/ui_sounds.h"
#include "localization/custom_localization.h"
#include "platform/engine/object.h"
#include "platform/store/prefs.h"

namespace mb {

namespace {
bool loadingScenePresent() { return core::startupFlow() != nullptr; }
// A preference that was never stored reads as 0 and so counts as the first game.
bool firstGame() { return store::prefs().getInt(prefkeys::FIRSTGAME, 0) == 0; }
}  // namespace

void PopupLanguageDropDown::start() {
  for (const LanguageButton& entry : languageButtons) {
    if (!entry.button) continue;
    entry.button->removeAllClickListeners();
    // Copied so that each listener keeps its own language after the loop moves on.
    LanguageType language = entry.language;
    entry.button->addClickListener(engine::whileAlive(this, [this, language] { SelectLanguage(language); }));
  }
}

void PopupLanguageDropDown::OnInit() {
  ShowChosen(CustomLocalization::currentLanguage);
  AdvertisementManager::Instance().HideBanner();
  if (loadingScenePresent() || firstGame()) {
    if (auto* overlay = AppNativeOverlayAdManager::Instance()) overlay->ShowAd(false, true);
  } else {
    AppBannerRectangleAdManager::Instance().ShowBannerRectangle();
  }
}

void PopupLanguageDropDown::SelectLanguage(LanguageType language) {
  core::uiSounds().PlayClickSound();
  CustomLocalization::SetLanguage("PopupLanguageDropDown", language);
  ShowChosen(language);
}

void PopupLanguageDropDown::ShowChosen(LanguageType language) {
  for (size_t i = 0; i < languageButtons.size(); ++i) {
    const LanguageButton& entry = languageButtons[i];
    // A button without a background is passed over, so it never becomes currentIndex, even when
    // its language is chosen.
    if (!entry.background) continue;
    const bool chosen = entry.language == language;
    const LanguageButtonLook& look = chosen ? LangugeActive : LangueDeactive;
    entry.background->setPicture(look.picture);
    entry.background->setColor(look.color);
    if (chosen) currentIndex = static_cast<int>(i);
  }
}

void PopupLanguageDropDown::OnNextBtnClick(bool) {
  core::StartupFlow* flow = core::startupFlow();
  if (flow)
    flow->OnLanguageSelected();
  else
    AdvertisementManager::Instance().ShowBanner();
  // Runs after OnLanguageSelected, and only with a live flow: from the main menu, a first game
  // opens no tutorial here.
  if (flow && firstGame()) flow->ActiveTutorial();
  if (auto* overlay = AppNativeOverlayAdManager::Instance()) overlay->HideAd();
  object().setActive(false);
}

// Also runs while scenes are torn down, so it only talks to managers that still exist.
void PopupLanguageDropDown::onDisable() {
  if (auto* ads = AdvertisementManager::Existing(); ads && !loadingScenePresent()) ads->ShowBanner();
  if (auto* rectangle = AppBannerRectangleAdManager::Existing()) rectangle->HideBannerRectangle();
  if (auto* collapse = AppBannerCollapseAdManager::Existing()) collapse->HideBannerCollapse();
}

}  // namespace mb
