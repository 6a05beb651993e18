/*
 * Presses meme tiles and the loop, stop and spam buttons, then checks which tiles sound, how full
 * their rings are and which tiles the player lists. A tile plays on its own AudioSource, its ring
 * shows the elapsed share of the clip, and it stays in ActiveSoundButtons from the press until it
 * ends or is stopped. The tiles follow the player's _qp flags, which the loop and spam buttons
 * flip, and not the player's plain pair. The later tests cover PlaySounnd, which plays the
 * template clip through the player and counts presses towards the rating prompt, and vibration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/installed.h"
#include "core/player_data.h"
#include "menus/popup_screen.h"
#include "platform/os/os.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/store/prefs.h"
#include "playback/game_manage.h"
#include "playback/playback_controls.h"
#include "playback/clip_shelf.h"
#include "playback/sound_button.h"
#include "playback/sound_world.h"
#include "soundboard/image_effect.h"

namespace mb {
namespace {

using ::testing::ElementsAre;

// A meme tile as the grid builds it: its own source, a sound button and a progress ring.
struct Tile {
  // Both pointers belong to the tile's scene objects and dangle once the tile is destroyed.
  SoundButton* button;
  ui::Image* ring;
  bool playing() const { return button->_musicSource->isPlaying(); }
  float fill() const { return ring->fillAmount(); }
};

class SoundButtonTest : public ::testing::Test {
 protected:
  // The player is created before the tiles, since pressing a tile registers it there.
  SoundButtonTest() : player_(world_.engine().create("GameManage").add<GameManage>()) {}

  // The AudioSource is added before the button, and a frame passes before OnInit hands over the
  // sound. That frame also moves the clock for tiles made earlier. A null clip is allowed: the
  // shelf then loads nothing for the handle, which suits tests that press PlaySounnd or Vibrate.
  // Names should differ between tiles, as a second put under the same name replaces the first
  // clip.
  Tile makeTile(const std::string& name, audio::ClipPtr clip) {
    engine::SceneObject& tile = world_.engine().create(name);
    tile.add<AudioSource>();
    SoundButton& button = tile.add<SoundButton>();
    ui::Image& ring = world_.engine().create("Ring", &tile).add<ui::Image>();
    ring.setFill(ui::FillSpec{});
    button.ProcessSound = &ring;
    world_.frames(1);
    button.OnInit(shelf_.put(name, std::move(clip)), "Sound/" + name);
    return {&button, &ring};
  }

  testing::ClipShelf shelf_;  // outlives the tiles that hold its handles
  testing::SoundWorld world_;
  GameManage& player_;
};

// The same half second fills the rings by clip length: 0.5 of 1 second, 0.25 of 2 and 0.125 of 4.
// The current button is the one pressed last, though all three stay listed.
TEST_F(SoundButtonTest, SpamModeLetsThreeTilesSoundTogetherEachWithItsRing) {
  Tile a = makeTile("a", testing::testClip("a", 1.0));
  Tile b = makeTile("b", testing::testClip("b", 2.0));
  Tile c = makeTile("c", testing::testClip("c", 4.0));
  a.button->StartSound();
  b.button->StartSound();
  c.button->StartSound();
  world_.seconds(0.5);
  EXPECT_TRUE(a.playing() && b.playing() && c.playing());
  EXPECT_NEAR(a.fill(), 0.5, 0.05);
  EXPECT_NEAR(b.fill(), 0.25, 0.05);
  EXPECT_NEAR(c.fill(), 0.125, 0.05);
  EXPECT_EQ(player_.ActiveSoundButtons.size(), 3u);
  EXPECT_EQ(player_.GetCurrenSoundButton(), c.button);
}

// Without a restart the ring would stand near 0.6. One frame is run so that the ring is drawn from
// the new position.
TEST_F(SoundButtonTest, PressingAPlayingTileRestartsIt) {
  Tile a = makeTile("a", testing::testClip("a", 1.0));
  a.button->StartSound();
  world_.seconds(0.6);
  a.button->StartSound();
  world_.frames(1);
  EXPECT_LT(a.fill(), 0.1);
  EXPECT_TRUE(a.playing());
}

// Each clip lasts 2 seconds, so a and b cannot have ended by themselves within 0.6. Their rings
// are read with no frame after the last press, so the press itself has to empty them.
TEST_F(SoundButtonTest, SpamOffLeavesOnlyTheLastTileSounding) {
  player_.IsSpamming_qp(false);
  Tile a = makeTile("a", testing::testClip("a", 2.0));
  Tile b = makeTile("b", testing::testClip("b", 2.0));
  Tile c = makeTile("c", testing::testClip("c", 2.0));
  a.button->StartSound();
  world_.seconds(0.3);
  b.button->StartSound();
  world_.seconds(0.3);
  c.button->StartSound();
  EXPECT_FALSE(a.playing());
  EXPECT_FALSE(b.playing());
  EXPECT_EQ(a.fill(), 0.f);
  EXPECT_EQ(b.fill(), 0.f);
  world_.seconds(0.3);
  EXPECT_TRUE(c.playing());
  EXPECT_GT(c.fill(), 0.1f);
  EXPECT_EQ(player_.ActiveSoundButtons.size(), 1u);
}

// 1.6 seconds of a half-second clip are 3.2 passes, which leaves the ring about a fifth full. With
// looping off the current pass has some 0.4 seconds to go, and the 0.6 run next take it past its
// end.
TEST_F(SoundButtonTest, LoopModeRepeatsUntilTurnedOffThenEndsAfterThePass) {
  loopButton& loop = world_.engine().create("LoopBtn").add<loopButton>();
  Tile a = makeTile("a", testing::testClip("a", 0.5));
  loop.ToggleLoop();
  a.button->StartSound();
  world_.seconds(1.6);
  EXPECT_TRUE(a.playing());
  EXPECT_GT(a.fill(), 0.f);
  EXPECT_LT(a.fill(), 1.f);
  loop.ToggleLoop();
  world_.seconds(0.6);
  EXPECT_FALSE(a.playing());
  EXPECT_EQ(a.fill(), 0.f);
  EXPECT_TRUE(player_.ActiveSoundButtons.empty());
}

// The rings must be empty as soon as StopSound returns, with no frame in between. The 1.2 seconds
// afterwards are more than two clip lengths, long enough for a loop that was still armed to start
// a tile again.
TEST_F(SoundButtonTest, StopButtonZeroesEveryRingAndStoppedTilesNeverLoop) {
  StopButton& stop = world_.engine().create("StopBtn").add<StopButton>();
  player_.IsLooping_qp(true);
  Tile a = makeTile("a", testing::testClip("a", 0.5));
  Tile b = makeTile("b", testing::testClip("b", 0.5));
  a.button->StartSound();
  b.button->StartSound();
  world_.seconds(0.3);
  ASSERT_GT(a.fill(), 0.f);
  stop.StopSound();
  EXPECT_EQ(a.fill(), 0.f);
  EXPECT_EQ(b.fill(), 0.f);
  EXPECT_FALSE(a.playing() || b.playing());
  EXPECT_TRUE(player_.ActiveSoundButtons.empty());
  world_.seconds(1.2);
  EXPECT_FALSE(a.playing() || b.playing());
  EXPECT_FALSE(a.button->_musicSource->loop());
  EXPECT_EQ(a.fill(), 0.f);
}

// Nobody stops this tile: 0.4 seconds outlast its 0.25 second clip, and the end of the clip alone
// must empty the ring and take the tile off the player's list.
TEST_F(SoundButtonTest, TileEndsOnItsOwnAndLeavesTheRegistry) {
  Tile a = makeTile("a", testing::testClip("a", 0.25));
  a.button->StartSound();
  EXPECT_EQ(player_.ActiveSoundButtons.size(), 1u);
  world_.seconds(0.4);
  EXPECT_FALSE(a.playing());
  EXPECT_EQ(a.fill(), 0.f);
  EXPECT_TRUE(player_.ActiveSoundButtons.empty());
}

// Handing a tile another sound while it plays changes what the next press uses. The voice that is
// sounding goes on, and the tile is not marked as stopping.
TEST_F(SoundButtonTest, OnInitDoesNotStopAPlayingSound) {
  Tile a = makeTile("a", testing::testClip("a", 1.0));
  a.button->StartSound();
  world_.seconds(0.2);
  a.button->OnInit(shelf_.put("x", testing::testClip("x", 1.0)), "Sound/x");
  EXPECT_TRUE(a.playing());
  EXPECT_FALSE(a.button->_isStoping);
}

TEST_F(SoundButtonTest, DestroyedTileFallsSilent) {
  Tile a = makeTile("a", testing::testClip("a", 1.0));
  a.button->StartSound();
  world_.frames(2);
  a.button->object().destroy();
  world_.frames(2);  // destroyed at the end of the first, the voice's end collected in the second
  EXPECT_EQ(world_.audio().busyVoices(), 0);
  // The tile was destroyed while it was listed, so stopping everything must pass over the dead
  // entry and still leave the list empty.
  player_.StopAllSoundButton();
  EXPECT_TRUE(player_.ActiveSoundButtons.empty());
}

// Spam is on in a fresh player, so the pressed picture and tint must be there after one frame
// without a press. Spam() then flips the _qp flag and updates picture and tint at once.
TEST_F(SoundButtonTest, SpamButtonShowsTheModeFromItsFirstFrame) {
  auto on = std::make_shared<ui::Picture>(2, 2);
  auto off = std::make_shared<ui::Picture>(2, 2);
  engine::SceneObject& object = world_.engine().create("SpamBtn");
  ui::Image& image = object.add<ui::Image>();
  spamButton& spam = object.add<spamButton>();
  spam.buttonImage = &image;
  spam.pressButton = on;
  spam.releaseButton = off;
  spam.pressTint = Color::rgb(0xffd400);
  spam.releaseTint = Color::rgb(0x3b2766);
  world_.frames(1);
  EXPECT_EQ(image.picture(), on);
  EXPECT_EQ(image.color(), Color::rgb(0xffd400));
  spam.Spam();
  EXPECT_FALSE(player_.IsSpamming_qp());
  EXPECT_TRUE(player_.IsSpamming()) << "the player's own flag stays";
  EXPECT_EQ(image.picture(), off);
  EXPECT_EQ(image.color(), Color::rgb(0x3b2766));
}

// Unlike the spam button, this one leaves its image without a picture until the first toggle. From
// then on the picture follows the _qp loop flag.
TEST_F(SoundButtonTest, LoopButtonShowsItsPictureOnlyWhenPressed) {
  auto on = std::make_shared<ui::Picture>(2, 2);
  auto off = std::make_shared<ui::Picture>(2, 2);
  engine::SceneObject& object = world_.engine().create("LoopBtn");
  ui::Image& image = object.add<ui::Image>();
  loopButton& loop = object.add<loopButton>();
  loop.buttonImage = &image;
  loop.pressButton = on;
  loop.releaseButton = off;
  world_.frames(1);
  EXPECT_EQ(image.picture(), nullptr);
  loop.ToggleLoop();
  EXPECT_TRUE(player_.IsLooping_qp());
  EXPECT_FALSE(player_.IsLooping());
  EXPECT_EQ(image.picture(), on);
  loop.ToggleLoop();
  EXPECT_EQ(image.picture(), off);
}

// PlaySounnd reads the button's audioClip, not the handle given to OnInit, so the tile is made
// with a null clip. The count ends at 2 because the press with no template clip is counted too.
TEST_F(SoundButtonTest, PlaySounndPlaysTheTemplateClipThroughThePlayer) {
  Tile a = makeTile("a", nullptr);
  a.button->PlaySounnd();
  EXPECT_FALSE(player_.audioSource->isPlaying()) << "no template clip, nothing plays";
  ImageEffect& effect = world_.engine().create("Images", &a.button->object()).add<ImageEffect>();
  a.button->targetEffect = &effect;
  a.button->audioClip = testing::testClip("t", 1.0);
  a.button->PlaySounnd();
  EXPECT_TRUE(effect.isRunning) << "the picture animation started";
  EXPECT_TRUE(player_.audioSource->isPlaying());
  EXPECT_EQ(player_.currentClip, a.button->audioClip);
  EXPECT_EQ(store::prefs().getInt("countTap5"), 2);
}

// The count is kept in the prefs under countTap5, and the prompt opens when it reaches 5. Presses
// 6 to 9 show that it opens at that one value and not from there on.
TEST_F(SoundButtonTest, FifthPressEverOpensTheRatingPromptAndNoOther) {
  engine::SceneObject& hubObject = world_.engine().create("PopupScreen");
  PopupScreen& hub = hubObject.add<PopupScreen>();
  engine::SceneObject& rate = world_.engine().create("PopupRate", &hubObject);
  rate.setActive(false);
  hub.PopupRate = &rate;
  Tile a = makeTile("a", nullptr);
  world_.frames(1);

  // The prompt is closed again after each press, so every entry tells whether that very press
  // opened it.
  std::vector<bool> openedAt;
  for (int press = 1; press <= 9; ++press) {
    a.button->PlaySounnd();
    openedAt.push_back(rate.activeSelf());
    rate.setActive(false);
  }
  EXPECT_THAT(openedAt, ElementsAre(false, false, false, false, true, false, false, false, false));
  EXPECT_TRUE(PlayerData::Instance().gameData.isShowRate);
  EXPECT_EQ(store::prefs().getInt("countTap5"), 9);
}

// Exactly one of the two flags is set in each round, which shows that either of them is enough to
// keep the prompt shut.
TEST_F(SoundButtonTest, RatingPromptStaysShutWhenRatedOrShownBefore) {
  for (bool rated : {true, false}) {
    // With 4 stored, the next press is the fifth, the one that would open the prompt.
    store::prefs().setInt("countTap5", 4);
    GameData& flags = PlayerData::Instance().gameData;
    flags.isRate = rated;
    flags.isShowRate = !rated;
    engine::SceneObject& hubObject = world_.engine().create("PopupScreen");
    PopupScreen& hub = hubObject.add<PopupScreen>();
    engine::SceneObject& rate = world_.engine().create("PopupRate", &hubObject);
    rate.setActive(false);
    hub.PopupRate = &rate;
    Tile a = makeTile("a", nullptr);
    a.button->PlaySounnd();
    EXPECT_FALSE(rate.activeSelf()) << rated;
    // The old hub has to be gone before the next round creates another PopupScreen.
    hubObject.destroy();
    world_.frames(1);
  }
}

// The first call comes before the test writes the setting, so vibration counts as on by default.
// Of three calls the middle one is muted, which leaves two pulses of 100.
TEST_F(SoundButtonTest, VibratesOnlyWhileVibrationIsOn) {
  os::ScriptedPhoneBridge phone;
  // Declared after phone, so it is destroyed first and the bridge outlives its installation.
  testing::InstalledBackend onPhone(phone);
  Tile a = makeTile("a", nullptr);
  a.button->Vibrate();
  store::prefs().setInt("IsVibrateEnable", 0);
  a.button->Vibrate();
  store::prefs().setInt("IsVibrateEnable", 1);
  a.button->Vibrate();
  EXPECT_THAT(phone.vibrations, ElementsAre(100, 100));
}

}  // namespace
}  // namespace mb
