// The ringtone popup opened from a tile: the grid writes the built-in sound into the app data folder and
// hands that file to the popup, whose buttons pass it on and whose close button hides it.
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
  const char* kind;
};

class SetRingToneButtonTest : public SetRingToneTest, public ::testing::WithParamInterface<KindCase> {};

// The desktop has no default sounds: the request reaches the system-sound step, which sets nothing, so the
// "done" mark stays hidden and the popup stays open.
TEST_P(SetRingToneButtonTest, ButtonAsksForItsKindWithTheOpenedFile) {
  openFromFirstTile();
  ASSERT_TRUE(tap(std::string(kPopup) + "/Panel/" + GetParam().button));
  EXPECT_TRUE(folders_.logged("CheckAndRequestWriteSettingsPermission: " + std::string(GetParam().kind) + " " +
                              savedWav().string() + " not set"));
  EXPECT_FALSE(popup_->Completed->activeSelf());
  EXPECT_TRUE(popup_->object().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetRingToneButtonTest,
                         ::testing::Values(KindCase{"SetRingtoneBtn", "ringtone"},
                                           KindCase{"SetSMSSoundBtn", "notification"},
                                           KindCase{"SetAlarmBtn", "alarm"}));

TEST_F(SetRingToneTest, ButtonsBeforeAnyFileAskForNothing) {
  popup_->object().setActive(true);
  settle();
  for (const char* button : {"SetRingtoneBtn", "SetSMSSoundBtn", "SetAlarmBtn"})
    ASSERT_TRUE(tap(std::string(kPopup) + "/Panel/" + button));
  for (const std::string& line : folders_.logLines())
    EXPECT_EQ(line.find("CheckAndRequestWriteSettingsPermission"), std::string::npos);
}

}  // namespace
}  // namespace mb
