/*
 * Starts the background loads and two looping animations together, then lets update() wait for
 * both the timer and the catalogue. From there the popups drive the flow: the picker calls
 * OnLanguageSelected, whose routine waits out the tutorial on a first start and ends in
 * ActiveSceneMain. loadComplete keeps update() idle outside the waiting phase, and asyncLoad holds
 * the main scene back until ActiveSceneMain releases it.
 */
#include "startup/loading_scene.h"

#include "ads/advertisement_manager.h"
#include "ads/app_open_ad_manager.h"
#include "catalogue/meme_manager_data.h"
#include "localization/popup_language_drop_down.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/animation.h"
#include "services/game_notification_manager.h"

namespace mb {

namespace {
constexpr float kMinimumSeconds = 10;
constexpr float kSweepSeconds = 1;
constexpr float kFadeOutSeconds = 0.5f;
constexpr float kFadeInSeconds = 0.3f;
}  // namespace

void LoadingScene::awake() {
  // Only the controller whose claim succeeds is offered, so a duplicate cannot take over the
  // start-up flow.
  if (claim()) core::Provided<core::StartupFlow>::offer(this);
  GameNotificationManager::Instance();  // lives on, so whichever scene the app quits from, it schedules
  GameNotificationManager::CancelAllNotifications();
}

void LoadingScene::onDestroy() {
  core::Provided<core::StartupFlow>::withdraw(this);
  UniqueComponent::onDestroy();
}

void LoadingScene::start() {
  // Keeps update() idle until StartGame has set the timer and the scene load.
  loadComplete = true;
  OnInit();
}

void LoadingScene::OnInit() {
  if (loading) loading->setValue(0);
  StartGame();
}

void LoadingScene::StartGame() {
  loadingTimer = kMinimumSeconds;
  currentTimer = 0;
  // The waiting time adds up deltaTime, so a time scale left from earlier must not carry over into
  // it.
  engine().time().timeScale = 1;
  asyncLoad = engine().loadSceneAsync(kMainScene);
  // Without this the main scene could take over as soon as it is loaded, before the language and
  // tutorial steps.
  asyncLoad->allowActivation = false;
  loadComplete = false;

  MemeManagerData& catalogue = MemeManagerData::Instance();
  catalogue.startRoutine(catalogue.LoadDataRoutine());
  AdvertisementManager::Instance().init();
  AppOpenAdManager::Instance().OnInit();

  ShowDecoration();
  _currentIndex = 0;
  // Ten seconds over five messages gives 2 s each. The list must not be empty, as ChangeText
  // indexes it without a check.
  changeInterval = loadingTimer / static_cast<float>(loadingMessages.size());
  StartLoop();
  // Each round changes the text and then waits. The loop has no end of its own: ChangeText kills
  // it after the last message, or update() does when loading finishes.
  _seq = tween::Tweens::of(engine())
             .sequence(object())
             .appendCallback([this] { ChangeText(); })
             .appendInterval(changeInterval)
             .loops(-1);
}

void LoadingScene::ShowDecoration() {
  if (loadingDecorations.empty()) {
    log::info("LoadingScene: the list of loading decorations is empty");
    return;
  }
  int pick = engine().random().range(0, static_cast<int>(loadingDecorations.size()));
  engine().instantiate(loadingDecorations[static_cast<size_t>(pick)], decorationParent);
}

// The piece enters at the track's left edge and leaves at its right, once a second, until killed.
void LoadingScene::StartLoop() {
  if (!ProcessLoading || !ContainerProcess) return;
  // Half the track plus half the piece puts the piece just outside either end: a track of 600 and
  // a piece of 100 give a run from -350 to 350.
  float travel = (ContainerProcess->rect().size.x + ProcessLoading->rect().size.x) / 2;
  ProcessLoading->rect().position.x = -travel;
  // Each pass stores its new tween here, so a kill reaches the one now running and the chain of
  // restarts ends with it.
  loopTween = tween::Tweens::of(engine())
                  .moveX(*ProcessLoading, travel, kSweepSeconds)
                  .ease(tween::Ease::OutCubic)
                  .onComplete([this] { StartLoop(); });
}

void LoadingScene::StopLoop() { loopTween.kill(); }

void LoadingScene::ChangeText() {
  // Copied because the fade-out ends half a second later, when _currentIndex already points at the
  // next message.
  const std::string message = loadingMessages[static_cast<size_t>(_currentIndex)];
  if (ui::Label* label = loadingText) {
    ui::fadeTo(*label, 0, kFadeOutSeconds).onComplete([label, message] {
      label->setText(message);
      ui::fadeTo(*label, 1, kFadeInSeconds);
    });
  }
  // The fifth call raises the index to 5 and stops the sequence, so the last message stays and the
  // index is not used out of range.
  if (++_currentIndex >= static_cast<int>(loadingMessages.size())) _seq.kill();
}

void LoadingScene::update() {
  if (loadComplete) return;
  currentTimer += engine().time().deltaTime;
  // Passing the minimum time is not enough: while the catalogue has too few memes, the scene
  // stays.
  if (currentTimer < loadingTimer || MemeManagerData::Instance().memeElements->size() < MemeManagerData::kMemesNeeded) return;
  loopTween.kill();
  // Set before the picker opens, so that later frames do not open it again.
  loadComplete = true;
  _seq.kill();
  ActiveLanguage();
}

void LoadingScene::ActiveLanguage() {
  if (!PopupLanguageDropDown) return;
  PopupLanguageDropDown->object().setActive(true);
  PopupLanguageDropDown->OnInit();
}

void LoadingScene::OnLanguageSelected() { startRoutine(HandleFlowAfterLanguage()); }

engine::Routine LoadingScene::HandleFlowAfterLanguage() {
  co_await engine::nextFrame();
  const bool firstGame = FirstGame();
  if (PopupLanguageDropDown) PopupLanguageDropDown->object().setActive(false);
  if (!firstGame) {
    ActiveSceneMain();
    co_return;
  }
  ActiveTutorial();
  engine::Ref<engine::SceneObject> tutorial = PopupTutorial;
  // Hiding or destroying the popup ends the wait; with no popup at all the flow goes straight on.
  if (tutorial) co_await engine::waitUntil([tutorial] { return !tutorial || !tutorial->activeSelf(); });
  // Has to come before FIRSTGAME is stored, because the first-start ads are skipped once it reads
  // 1.
  ActiveSceneMain();
  store::prefs().setInt(FIRSTGAME, 1);
  store::prefs().save();
  ActiveSceneMain();
}

void LoadingScene::ActiveTutorial() {
  if (PopupTutorial) PopupTutorial->setActive(true);
}

// Calling it again changes nothing: activation is already allowed, and the extras depend on
// "FIRSTGAME" and on the app-open manager's once-per-run rule.
void LoadingScene::ActiveSceneMain() {
  if (asyncLoad) asyncLoad->allowActivation = true;
  if (!FirstGame()) return;
  AppOpenAdManager::Instance().ShowAppOpenAd_OnlyFirtGame();
  AdvertisementManager::Instance().IsShowIdleAds(true);
}

// A missing key reads as 0 and so counts as a first start.
bool LoadingScene::FirstGame() { return store::prefs().getInt(FIRSTGAME, 0) == 0; }

}  // namespace mb
