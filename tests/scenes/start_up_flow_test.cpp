// The start-up flow end to end on the headless engine: the real scenes and assets, taps through the
// ui input, a virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ads/advertisement_manager.h"
#include "catalogue/meme_manager_data.h"
#include "core/app_version.h"
#include "core/main_use_info.h"
#include "localization/custom_localization.h"
#include "platform/engine/runtime.h"
#include "platform/store/files.h"
#include "platform/store/prefs.h"
#include "platform/ui/input.h"
#include "scenes/loading/loading_scene_layout.h"
#include "startup/app_environment.h"
#include "startup/loading_scene.h"

namespace mb {
namespace {

const std::vector<std::string> kMessages = {"Loading Sound...", "Unpacking Art...", "Unzip Sound...",
                                            "Generating Assets...", "Initializing Game..."};
constexpr const char* kPicker = "LoadingCanvas/PopupLanguageDropDown";
constexpr const char* kTutorial = "LoadingCanvas/PopupTutorial";

// Members are destroyed in reverse order of declaration, so the app environment must stay first:
// the engine, and the runner and input that refer to it, are gone before the environment is torn
// down.
struct StartUpFlow : ::testing::Test {
  testing::AppEnvironment env{testing::appAssets()};
  engine::Engine engine;
  engine::VirtualClockRunner run{engine};
  ui::Input input{engine};

  void boot() {
    registerAppScenes(engine);
    engine.loadScene(kStartScene);
  }
  // Call this before boot(). Booting compares the stored version and wipes the store on a
  // mismatch, so without the current version the FIRSTGAME mark would be lost and the tutorial
  // would show.
  void returningUser() {
    store::prefs().setString("Version", kAppVersion);
    store::prefs().setInt("FIRSTGAME", 1);
  }
  // A path that isn't found counts as inactive, so this can also be asked once the loading scene
  // has been replaced.
  bool active(const char* path) const {
    auto* o = engine.find(path);
    return o && o->activeInHierarchy();
  }
  // A failed ASSERT leaves only this helper, not the calling test, so the path in the message is
  // what tells a missed tap from the failures that follow it.
  void tap(const std::string& path) {
    auto* o = engine.find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(input.tap(*o)) << "the tap did not reach " << path;
  }
  std::string loadingText() const {
    auto* loading = LoadingScene::Instance();
    return loading && loading->loadingText ? loading->loadingText->text() : "";
  }
  // Runs frames until the picker opens (at most `limit` seconds); returns the seconds it took and
  // collects each new loading message.
  double untilPicker(double limit, std::vector<std::string>* messages = nullptr) {
    // The limit counts from the call, not from the engine's start, and in virtual seconds that
    // pass only as frames run.
    double start = engine.time().unscaledTime;
    while (!active(kPicker) && engine.time().unscaledTime - start < limit) {
      run.frames(1);
      std::string text = loadingText();
      // Only the last entry is compared. A message that stays up for many frames is stored once,
      // while one that came back later would be stored again and break the comparison with
      // kMessages.
      if (messages && !text.empty() && (messages->empty() || messages->back() != text)) messages->push_back(text);
    }
    double waited = engine.time().unscaledTime - start;
    run.frames(1);  // the picker wires its buttons on its first frame
    return waited;
  }
  // The pages count from Page1 to Page3. The tap on the third one ends the tutorial, so the half
  // second after it also covers the change to the main scene.
  void tapThroughTutorial() {
    for (int page = 1; page <= 3; ++page) {
      tap(std::string(kTutorial) + "/Panel/ContentPopup/ContentScrollView/Page" + std::to_string(page) + "/PageBtn");
      run.seconds(0.5);
    }
  }
};

TEST_F(StartUpFlow, FirstStartRunsFromLoadingThroughPickerAndTutorialToTheMainScene) {
  boot();
  std::vector<std::string> messages;
  double waited = untilPicker(30, &messages);

  // At 60 frames a second the tolerance is about 0.04 s, which leaves room for the frame edges at
  // both ends of the wait but not for a real delay.
  EXPECT_NEAR(waited, 10.0, 2.5 * run.step()) << "the picker opens ten seconds after the first frame";
  EXPECT_EQ(messages, kMessages) << "the five messages, once each, in order";
  EXPECT_EQ(loadingText(), kMessages.back());
  EXPECT_FALSE(active(kTutorial));

  auto* title = engine.find(std::string(kPicker) + "/Panel/Title")->get<ui::Label>();
  EXPECT_EQ(title->text(), "Choose Your Language");
  tap(std::string(kPicker) + "/Panel/FRENCH");
  EXPECT_EQ(CustomLocalization::currentLanguage, LanguageType::FRENCH);
  EXPECT_EQ(title->text(), "Choisissez votre langue") << "every live label redraws at once";
  tap(std::string(kPicker) + "/Panel/NextBtn");
  run.frames(2);
  EXPECT_FALSE(active(kPicker));
  ASSERT_TRUE(active(kTutorial)) << "a first start shows the tutorial after the picker";
  // The mark is still unset while the tutorial is open, so an app closed halfway through would
  // count as a first start again.
  EXPECT_EQ(store::prefs().getInt("FIRSTGAME", 0), 0);
  EXPECT_EQ(engine.activeSceneName(), kStartScene);

  tapThroughTutorial();

  EXPECT_EQ(store::prefs().getInt("FIRSTGAME", 0), 1);
  EXPECT_EQ(engine.activeSceneName(), "PlayScene");
  EXPECT_NE(engine.find("PlayCanvas"), nullptr);
  EXPECT_EQ(engine.find("LoadingCanvas"), nullptr) << "the main scene replaced the loading scene";
  EXPECT_EQ(LoadingScene::Instance(), nullptr);
  EXPECT_TRUE(AdvertisementManager::Instance().IsShowIdleAds()) << "the first start opens the interstitial gate";
}

TEST_F(StartUpFlow, ReturningUserGoesFromThePickerStraightToTheMainScene) {
  returningUser();
  boot();
  untilPicker(30);
  // untilPicker also returns when its limit runs out, so the picker has to be confirmed before the
  // tap.
  ASSERT_TRUE(active(kPicker));

  tap(std::string(kPicker) + "/Panel/NextBtn");
  // Looked at after every frame, because a tutorial that flashed up briefly would be gone with the
  // loading scene by the final check.
  bool tutorialShown = false;
  for (int i = 0; i < 5 && engine.activeSceneName() != "PlayScene"; ++i) {
    run.frames(1);
    tutorialShown = tutorialShown || active(kTutorial);
  }

  EXPECT_EQ(engine.activeSceneName(), "PlayScene");
  EXPECT_FALSE(tutorialShown);
  EXPECT_FALSE(AdvertisementManager::Instance().IsShowIdleAds()) << "the loading flow leaves the idle switch alone";
}

TEST_F(StartUpFlow, AppVersionChangeWipesTheStoreBeforeAnythingReadsIt) {
  store::prefs().setString("Version", "0.0.1-old");
  store::prefs().setInt("COIN", 7);
  store::prefs().setInt("FIRSTGAME", 1);
  boot();

  EXPECT_EQ(store::prefs().getString("Version"), kAppVersion);
  // This must come before the wallet is touched: the first use of MainUseInfo writes the starting
  // 30 under the same key. The old 7 differs from 30, so a surviving balance would show.
  EXPECT_FALSE(store::prefs().hasKey("COIN"));
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 30) << "the wallet starts again at its first-start balance";
  EXPECT_EQ(store::prefs().getInt("COIN"), 30);

  untilPicker(30);
  tap(std::string(kPicker) + "/Panel/NextBtn");
  run.frames(2);
  EXPECT_TRUE(active(kTutorial)) << "the first-start flow runs again";
}

TEST_F(StartUpFlow, LateCatalogueOpensThePickerOnTheFirstFrameAfterItIsReady) {
  returningUser();
  // A stored copy of 850 memes preloads one per frame (a slice budget of zero, as on a very slow disk):
  // ready after about 14 s at 60 frames a second.
  const auto budget = std::exchange(MemeManagerData::preloadSliceBudget, {});
  // At one meme per frame, 850 memes take 850 / 60 = 14.2 s, well past the ten seconds after which
  // the picker normally opens, so the catalogue is what holds it back.
  std::vector<MemeElement> memes(850);
  for (size_t i = 0; i < memes.size(); ++i) memes[i].text = "meme " + std::to_string(i);
  ASSERT_TRUE(store::files::writeText(env.dataDir() / "memeData.json", MemeWrapper(memes, 1000).Dump()).ok());
  boot();

  // More than 100 entries is the sign that the stored copy is in place. It has to arrive in one
  // piece: a list growing by one per frame would end this loop after about 1.7 s and fail the
  // 14-second check.
  while (MemeManagerData::Instance().memeElements->size() <= 100 && engine.time().unscaledTime < 30) {
    EXPECT_FALSE(active(kPicker));
    run.frames(1);
  }
  EXPECT_GT(engine.time().unscaledTime, 14.0);
  EXPECT_FALSE(active(kPicker)) << "not in the frame the catalogue became ready";
  run.frames(1);
  EXPECT_TRUE(active(kPicker)) << "but in the next one";
  // The budget is static and outlives this test, so the old value goes back for the tests that run
  // after it.
  MemeManagerData::preloadSliceBudget = budget;
}

}  // namespace
}  // namespace mb
