/*
 * Requests interstitials from three triggers: a spell without interaction, a tap on the decoy, and
 * a click on a button. The idle watcher does nothing until StartInterstitial_AdManager has set its
 * threshold; from then on fixedUpdate counts and ShowIdleAd makes the request. The two click
 * components only add a listener to the button on their own object, and do nothing without one.
 */
#include "ads/interstitial_ad_manager_for_15s.h"

#include "ads/advertisement_manager.h"
#include "ads/app_interstitial_ad_manager_admob.h"
#include "ads/app_open_ad_manager.h"
#include "core/pref_keys.h"
#include "core/remote_values.h"
#include "platform/os/os.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/input.h"

namespace mb {

// A manager that does not exist yet counts as not showing.
bool FullScreenAdShowing() {
  auto* mediation = AdvertisementManager::Existing();
  auto* direct = AppInterstitialAdManager_Admob::Existing();
  auto* open = AppOpenAdManager::Existing();
  return (mediation && mediation->isShowingAd) || (direct && direct->isShowing) || (open && open->isShowing);
}

void Interstitial_AdManager_For_15s::StartInterstitial_AdManager() {
  inactivityTime = core::remoteValues().inactivityThreshold;
  log::error("inactivityTime: " + std::to_string(static_cast<int>(inactivityTime)));
  timer = 0;
  _isStarted = true;
}

void Interstitial_AdManager_For_15s::fixedUpdate() {
  // The timer is held, not reset, while an ad is up, and counting goes on from the same value
  // afterwards.
  if (!_isStarted || FullScreenAdShowing()) return;
  if (ui::userInteracting(engine().time().frameCount)) timer = 0;
  timer += engine().time().deltaTime;
  // A threshold of 0 or less turns the idle ad off. With a threshold of 15 and steps of 0.5, the
  // 30th step asks for the ad, counting the step that saw the last interaction.
  if (inactivityTime > 0 && timer >= inactivityTime) ShowIdleAd();
}

void Interstitial_AdManager_For_15s::ShowIdleAd() {
  // The callback may come after the watcher is gone: ResetForce runs either way, the timer reset
  // only if the watcher is still there.
  engine::Ref<Interstitial_AdManager_For_15s> self(this);
  AppInterstitialAdManager_Admob::Instance().ShowInterstitial(
      [self] {
        AdvertisementManager::Instance().ResetForce();
        if (auto* watcher = self.get()) watcher->timer = 0;
      },
      nullptr, [] {});
}

void DontTouchShowAds::awake() {
  if (auto* button = object().get<ui::Button>()) {
    engine::Ref<DontTouchShowAds> self(this);
    button->addClickListener([self] {
      if (DontTouchShowAds* decoy = self.get()) {
        decoy->DontTouchShowInter();
        decoy->Vibrate();
      }
    });
  }
}

void DontTouchShowAds::DontTouchShowInter() {
  AdvertisementManager::Instance().ShowInterstitial_ForOnlyDontTouch([] { log::error("Show Ad dont touch"); },
                                                                     nullptr, [] {});
}

void DontTouchShowAds::Vibrate() {
  // The fallback of 1 means vibration is on until the preference says otherwise.
  if (store::prefs().getInt(prefkeys::IsVibrateEnable, 1) == 1) os::vibrate(100);
}

void ButtonShowAds::start() {
  auto* button = object().get<ui::Button>();
  if (!button) return;
  // The callback holds the engine, not this component, so it can set the time scale to 1 without
  // the button's object.
  engine::Engine* e = &engine();
  button->addClickListener([e] {
    AdvertisementManager::Instance().ShowInterstitial([e] { e->time().timeScale = 1; }, [] {}, [] {});
  });
}

}  // namespace mb
