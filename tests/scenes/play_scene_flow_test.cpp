// A returning user's run end to end on the headless engine: the real scenes, the built-in catalogue with
// its real sounds on the null audio device, taps through the ui input, a virtual clock. From the loading
// scene to the main scene, a meme tile plays with its ring, and a save for coins writes a WAV.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/meme_manager_data.h"
#include "core/app_version.h"
#include "core/installed.h"
#include "core/main_use_info.h"
#include "core/services.h"
#include "menus/popup_screen.h"
#include "platform/audio/decode.h"
#include "platform/audio/system.h"
#include "platform/engine/runtime.h"
#include "platform/os/fake/scripted_notifications.h"
#include "platform/os/notifications.h"
#include "platform/os/os.h"
#include "platform/store/prefs.h"
#include "platform/store/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/input.h"
#include "playback/sound_button.h"
#include "scenes/loading/loading_scene_layout.h"
#include "soundboard/meme_grid_gen.h"
#include "startup/app_environment.h"
#include "startup/loading_scene.h"
#include "support/testing.h"
#include "support/null_device.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

struct PlaySceneFlow : ::testing::Test {
  testing::AppEnvironment env{testing::appAssets()};
  testing::TempDir downloads;
  audio::System audio{testing::nullDevice()};
  core::ServiceScope services{core::servicesWith(
      {.audio = &audio, .downloads = downloads.path(),
       .launcher = [](const std::vector<std::string>&) { return store::Status{}; }})};
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::VirtualClockRunner run{*engine};
  ui::Input input{*engine};

  PlaySceneFlow() {
    // The real decoders, so a tile plays its clip for the clip's length.
    store::resources().setLoader<audio::Clip>(store::Kind::Clip, [](const fs::path& file) {
      return std::const_pointer_cast<audio::Clip>(audio::loadClipFile(file.string()).clip);
    });
    store::resources().clearCache();
    engine->addSystem(engine::Phase::FrameStart, [this](engine::Engine& e) { audio.pump(e.time().unscaledDeltaTime); });
  }
  ~PlaySceneFlow() override { engine.reset(); }

  void settle(int frames = 1) {
    run.frames(frames);
    for (ui::Canvas* canvas : ui::Canvas::all(*engine)) {
      ui::DrawList list;
      ui::DrawBuilder builder(list);
      canvas->buildDrawList(builder);
    }
  }
  bool active(const std::string& path) const {
    engine::SceneObject* o = engine->find(path);
    return o && o->activeInHierarchy();
  }
  void tap(engine::SceneObject* o, const std::string& what) {
    ASSERT_NE(o, nullptr) << what;
    ASSERT_TRUE(input.tap(*o)) << "the tap did not reach " << what;
    settle();
  }
  void tap(const std::string& path) { tap(engine->find(path), path); }

  // A returning user: the picker after ten seconds, then straight to the main scene.
  void startAsReturningUser() {
    store::prefs().setString("Version", kAppVersion);
    store::prefs().setInt("FIRSTGAME", 1);
    registerAppScenes(*engine);
    engine->loadScene(kStartScene);
    while (!active("**/PopupLanguageDropDown") && engine->time().unscaledTime < 30) run.frames(1);
    settle();
    tap("**/PopupLanguageDropDown/**/NextBtn");
    while (engine->activeSceneName() != "PlayScene" && engine->time().unscaledTime < 40) run.frames(1);
    settle(2);
  }
};

TEST_F(PlaySceneFlow, ReturningUserPlaysAMemeAndSavesItForCoins) {
  startAsReturningUser();
  ASSERT_EQ(engine->activeSceneName(), "PlayScene");
  ASSERT_NE(PopupScreen::Instance(), nullptr);
  ASSERT_TRUE(active("**/PopupDailyBonus")) << "a first entry finds the daily bonus due";
  tap("**/PopupDailyBonus/**/CloseBtn");
  run.seconds(1.6);
  settle(1);
  EXPECT_FALSE(active("**/PopupDailyBonus")) << "closing claims day 1 and closes once the coins have landed";

  // The first tile of page 1 is the first built-in meme, which comes with its clip.
  engine::SceneObject* tile = engine->find("**/GridContainer/button_0");
  ASSERT_NE(tile, nullptr);
  SoundButton& sound = *tile->get<SoundButton>();
  MemeElement& meme = (*MemeManagerData::Instance().memeElements)[0];
  ASSERT_TRUE(meme.clip);
  const audio::ClipPtr clip = meme.clip.get();
  ASSERT_NE(clip, nullptr);
  const double length = clip->length();
  ASSERT_GT(length, 1.0);

  tap(tile, "the first meme tile");
  ASSERT_TRUE(sound._musicSource->isPlaying());
  EXPECT_LT(sound.ProcessSound->fillAmount(), 0.1f);
  run.seconds(length / 2);
  EXPECT_NEAR(sound.ProcessSound->fillAmount(), 0.5f, 0.05f) << "the ring follows the clip";
  run.seconds(length / 2 + 0.1);
  EXPECT_FALSE(sound._musicSource->isPlaying());
  EXPECT_EQ(sound.ProcessSound->fillAmount(), 0.f) << "the ring empties when the clip ends";

  MainUseInfo::Instance().Coins(10);
  tap(tile->find("FunBtn/DownloadBtn"), "the tile's download button");
  settle(2);
  ASSERT_TRUE(active("**/PopupSave"));
  tap("**/PopupSave/**/downloadCoin");

  const fs::path saved = downloads.path() / "Sound" / "bruh.wav";
  EXPECT_TRUE(fs::exists(saved)) << saved;
  EXPECT_GT(fs::file_size(saved), 44u);
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 0);
  EXPECT_EQ(PopupScreen::Instance()->CoinTxt->text(), "0");
  EXPECT_TRUE(active("**/PopupToast"));
  EXPECT_FALSE(active("**/PopupSave"));
  EXPECT_TRUE(meme.savedSound);
}

// The loading scene is long gone when the app quits from the soundboard: the reminders' own manager
// schedules them.
TEST_F(PlaySceneFlow, AQuitFromTheSoundboardSchedulesTheSixReminders) {
  os::ScriptedNotifications reminders;
  testing::InstalledBackend desktop(reminders);
  startAsReturningUser();
  ASSERT_EQ(engine->activeSceneName(), "PlayScene");
  EXPECT_EQ(LoadingScene::Instance(), nullptr);
  EXPECT_TRUE(reminders.scheduled.empty()) << "the start cancelled what an earlier quit scheduled";
  engine->quit();
  EXPECT_EQ(reminders.scheduled.size(), 6u);
}

}  // namespace
}  // namespace mb
