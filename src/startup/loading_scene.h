// LoadingScene: the controller of the loading scene and the start-up flow.
//
//   created     becomes Instance() and the start-up flow the popups drive (a second one destroys
//               itself); cancels pending notifications
//   loading     from the first frame: the main scene loads in the background with activation held,
//               the catalogue loads, the ad SDKs start, the bar sweeps and the five messages change
//   language    after at least 10 s and once the catalogue holds more than 100 memes: the picker
//   tutorial    first start only, after the picker's next button
//   activating  the main scene may replace the loading scene (ActiveSceneMain)
// The scene's layout (bar, label, popups, decorations) is authored in scenes/loading and handed in
// through the fields below. It brings up the reminders' manager, which schedules them when the app quits.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/startup_flow.h"
#include "core/unique_component.h"
#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace mb {

class PopupLanguageDropDown;

// Instance(): the live controller; null once the main scene replaced it.
class LoadingScene : public UniqueComponent<LoadingScene, OnDuplicate::DestroyComponent>, public core::StartupFlow {
 public:
  static constexpr const char* FIRSTGAME = "FIRSTGAME";
  static constexpr const char* kMainScene = "PlayScene";

  engine::Ref<engine::SceneObject> PopupPolicy;                    // the policy notice; no step shows it
  engine::Ref<::mb::PopupLanguageDropDown> PopupLanguageDropDown;  // the language picker
  engine::Ref<engine::SceneObject> PopupTutorial;                  // the tutorial pager's popup

  float loadingTimer = 3;  // minimum seconds on screen; 10 once loading starts
  float currentTimer = 0;
  engine::Ref<ui::Slider> loading;  // set to 0 when loading starts; may be absent
  bool loadComplete = true;       // true while not counting
  std::shared_ptr<engine::SceneLoad> asyncLoad;

  std::vector<engine::Template> loadingDecorations;  // one is shown, at random
  engine::Ref<engine::SceneObject> decorationParent;
  engine::Ref<engine::SceneObject> ProcessLoading;    // the moving piece of the bar
  engine::Ref<engine::SceneObject> ContainerProcess;  // the bar's track
  tween::Tween loopTween;
  tween::Sequence _seq;
  engine::Ref<ui::Label> loadingText;
  float changeInterval = 1.5f;
  int _currentIndex = 0;
  std::vector<std::string> loadingMessages = {"Loading Sound...", "Unpacking Art...", "Unzip Sound...",
                                              "Generating Assets...", "Initializing Game..."};

  void OnInit();
  void StartGame();
  void ActiveLanguage();
  void OnLanguageSelected() override;
  // The after-language flow, started on this component by the picker's next button.
  engine::Routine HandleFlowAfterLanguage();
  void ActiveTutorial() override;
  void ActiveSceneMain() override;
  void StartLoop();
  void StopLoop();

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void ChangeText();
  void ShowDecoration();
  static bool FirstGame();
};

}  // namespace mb
