/*
 * Checks the interface sounds against the project's real asset files: loading, playing, button
 * clicks, the single instance and the behaviour without clips. The fixture installs a resource
 * store whose loader decodes clips, and a sound world supplies the engine, the audio voices and
 * the passing of time.
 */
#include <gtest/gtest.h>

#include "core/services.h"
#include "platform/audio/decode.h"
#include "platform/store/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input.h"
#include "playback/btn_sound_effect.h"
#include "playback/sound_world.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/popups/save_popups.h"

namespace mb {
namespace {

// The project's built-in resources, with clips decoded from their files.
class InterfaceSounds : public ::testing::Test {
 protected:
  InterfaceSounds() {
    // The decoded clip is a pointer to const while the loader returns a non-const one; the cast
    // shares ownership and copies no audio.
    assets_.setLoader<audio::Clip>(store::Kind::Clip, [](const std::filesystem::path& file) {
      return std::const_pointer_cast<audio::Clip>(audio::loadClipFile(file.string()).clip);
    });
  }

  // Voices of the interface source that play.
  bool playing(btnSoundEffect& sounds) { return sounds.audioSource->isPlaying(); }

  // The order matters: installed_ takes the address of assets_, so assets_ is built first and
  // destroyed last.
  store::Resources assets_{testing::sourceDir() / "assets"};
  core::ServiceScope installed_{core::servicesWith({.resources = &assets_})};
  testing::SoundWorld world_;
};

TEST_F(InterfaceSounds, TemplateLoadsTheThreeSoundsAndPlaysThem) {
  engine::SceneObject& canvas = world_.engine().create("Canvas");
  canvas.add<ui::Canvas>();
  btnSoundEffect& sounds = scenes::buildInterfaceSounds(canvas);
  ASSERT_EQ(btnSoundEffect::Instance(), &sounds);
  ASSERT_TRUE(sounds.clip && sounds._clipCompleted && sounds._clipCoin);
  EXPECT_EQ(sounds._clipCompleted->name(), "icons_applepay");
  EXPECT_EQ(sounds._clipCoin->name(), "coins_Yq2GFZQ");

  sounds.PlayClickSound();
  sounds.PlayClickSound();
  sounds.PlayCoin();
  EXPECT_EQ(world_.audio().busyVoices(), 3) << "one-shots overlap";

  sounds.PlayCompleted();
  world_.seconds(0.2);
  // Unlike the overlapping clicks and coin, this sound plays on the source itself, so its time()
  // shows the restart by falling back.
  const double into = sounds.audioSource->time();
  EXPECT_GT(into, 0.1);
  sounds.PlayCompleted();
  EXPECT_LT(sounds.audioSource->time(), into) << "a second 'completed' restarts it";
  EXPECT_TRUE(playing(sounds));
}

TEST_F(InterfaceSounds, ListedButtonsClickAndASecondInstanceGoes) {
  engine::SceneObject& canvas = world_.engine().create("Canvas");
  canvas.add<ui::Canvas>();
  btnSoundEffect& sounds = scenes::buildInterfaceSounds(canvas);
  scenes::ButtonParts settings = scenes::button(canvas, "SettingsBtn", {200, 100}, {}, Color::rgb(0xffffff), {}, 10);
  // The button is listed before the frame runs, and tapped only after it.
  sounds.buttons.push_back(&settings.button);
  world_.frames(1);
  ui::Input input(world_.engine());
  ASSERT_TRUE(input.tap(settings.button.object()));
  EXPECT_TRUE(playing(sounds));

  engine::SceneObject& second = world_.engine().create("SoundEffect2");
  second.add<btnSoundEffect>();
  world_.frames(1);
  EXPECT_EQ(btnSoundEffect::Instance(), &sounds);
  // Looked up by name, because the reference second must not be used once its object is gone.
  EXPECT_EQ(world_.engine().find("SoundEffect2"), nullptr);
}

TEST_F(InterfaceSounds, MissingSoundsOrSourceMakeTheCallsDoNothing) {
  // The root has to change before the component is added, since the clips are already checked
  // right after add. The calls must then leave no voice busy.
  assets_.setRoot(world_.dataDir());
  btnSoundEffect& sounds = world_.engine().create("Bare").add<btnSoundEffect>();
  EXPECT_EQ(sounds._clipCompleted, nullptr);
  EXPECT_EQ(sounds._clipCoin, nullptr);
  sounds.PlayClickSound();
  sounds.PlayCompleted();
  sounds.PlayCoin();
  EXPECT_EQ(world_.audio().busyVoices(), 0);
}

}  // namespace
}  // namespace mb
