// The ringtone popup opened from a tile: the grid writes the built-in sound into the app data folder and
// hands that file to the popup, whose buttons set it (the desktop's sound theme here) and whose close
// button hides it.
#include <gtest/gtest.h>

#include "platform/ui/draw_list.h"
#include "platform/ui/input.h"
#include "playback/sound_world.h"
#include "scenes/play/soundboard_screen.h"
#include "scenes/popups/save_popups.h"
#include "soundboard/grid_world.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

const engine::LocalDateTime kMonday{2024, 3, 4, 10, 0, 0};
constexpr const char* kPopup = "Canvas/PopupSetRingTone";

class SetRingToneTest : public ::testing::Test {
 protected:
  SetRingToneTest() {
    store::resources().setLoader<audio::Clip>(store::Kind::Clip, [](const fs::path& file) {
      return std::const_pointer_cast<audio::Clip>(testing::testClip(file.stem().string(), 0.2));
    });
    store::resources().clearCache();
    world_.memes()[0].audioPath = "Sound/air_horn";
    world_.grid->object().destroy();  // the screen brings its own grid
    world_.run.frames(1);
    MemeGridGen& grid = buildSoundboardScreen(world_.canvas);
    popup_ = &scenes::buildPopupSetRingTone(world_.canvas);
    grid.PopupSetRingTone = &popup_->object();
    settle();
  }

  // Headless: nothing draws, so lay the canvas out the way a frame's drawing does before each tap.
  void settle() {
    world_.run.frames(1);
    ui::DrawList list;
    ui::DrawBuilder builder(list);
    ui::Canvas::of(world_.canvas)->buildDrawList(builder);
  }
  bool tap(const std::string& path) {
    engine::SceneObject* target = world_.engine.find(path);
    return target && input_.tap(*target);
  }
  void openFromFirstTile() {
    engine::SceneObject* tile = world_.engine.find("Canvas/Soundboard/**/button_0");
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(input_.tap(*tile->find("FunBtn/SetRingtone")));
    settle();
  }
  fs::path savedWav() const { return folders_.dataDir() / "Sound" / "air_horn.wav"; }

  testing::SoundFolders folders_;
  testing::TempDir dir_;
  testing::GridWorld world_{dir_, 3, kMonday};
  ui::Input input_{world_.engine};
  PopupSetRingTone* popup_ = nullptr;
};

TEST_F(SetRingToneTest, BuiltInTileOpensThePopupWithItsSavedWavAndCloseHidesIt) {
  ASSERT_FALSE(popup_->object().activeSelf());
  openFromFirstTile();

  EXPECT_TRUE(popup_->object().activeSelf());
  EXPECT_EQ(popup_->_filepath, savedWav().string());
  EXPECT_TRUE(fs::is_regular_file(savedWav()));
  EXPECT_TRUE(folders_.logged("ringtone file " + savedWav().string()));
  EXPECT_TRUE(folders_.logged("show rectangle "));
  EXPECT_FALSE(popup_->Completed->activeSelf());

  ASSERT_TRUE(tap(std::string(kPopup) + "/Panel/CloseBtn"));
  EXPECT_FALSE(popup_->object().activeSelf());
  EXPECT_EQ(popup_->_filepath, savedWav().string());
}

struct KindCase {
  const char* button;
  const char* soundFile;
  bool needsVideo;
};

class SetRingToneButtonTest : public SetRingToneTest, public ::testing::WithParamInterface<KindCase> {};

// On the desktop the sounds go into the user sound theme. No ad network fills here, so the two kinds that
// cost a video set nothing; the notification sound is free.
TEST_P(SetRingToneButtonTest, ButtonSetsItsKindFromTheOpenedFileUnlessItNeedsAVideo) {
  openFromFirstTile();
  ASSERT_TRUE(tap(std::string(kPopup) + "/Panel/" + GetParam().button));
  const fs::path sound = folders_.dataDir() / "xdg-data/sounds/memeboard/stereo" / GetParam().soundFile;
  EXPECT_EQ(fs::exists(sound), !GetParam().needsVideo);
  EXPECT_EQ(popup_->Completed->activeSelf(), !GetParam().needsVideo);
  EXPECT_EQ(popup_->StatusTxt->object().activeSelf(), !GetParam().needsVideo);
  EXPECT_TRUE(popup_->object().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetRingToneButtonTest,
                         ::testing::Values(KindCase{"SetRingtoneBtn", "phone-incoming-call.wav", true},
                                           KindCase{"SetSMSSoundBtn", "message-new-instant.wav", false},
                                           KindCase{"SetAlarmBtn", "alarm-clock-elapsed.wav", true}));

TEST_F(SetRingToneTest, ButtonsWaitForTheFileOfTheMemeJustOpened) {
  openFromFirstTile();
  ASSERT_TRUE(tap(std::string(kPopup) + "/Panel/CloseBtn"));
  popup_->object().setActive(true);  // opened again, its file not handed over yet
  settle();
  EXPECT_TRUE(popup_->_filepath.empty()) << "the previous meme's file is gone";
  for (const char* button : {"SetRingtoneBtn", "SetSMSSoundBtn", "SetAlarmBtn"})
    tap(std::string(kPopup) + "/Panel/" + button);
  EXPECT_FALSE(fs::exists(folders_.dataDir() / "xdg-data/sounds"));
  EXPECT_FALSE(popup_->Completed->activeSelf());

  popup_->OnCreate(savedWav().string());
  settle();
  ASSERT_TRUE(tap(std::string(kPopup) + "/Panel/SetSMSSoundBtn"));
  EXPECT_TRUE(fs::exists(folders_.dataDir() / "xdg-data/sounds/memeboard/stereo/message-new-instant.wav"));
}

}  // namespace
}  // namespace mb
