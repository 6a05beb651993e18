/*
 * Drives a GameManage through its public calls on simulated time and reads the outcome off its
 * sources, lists and flags. With spam on, a press sounds on two sources: the main audioSource,
 * which restarts, and a pool source that is in activeSources while it plays and in
 * availableSources once it has ended. With spam off the main source sounds alone. Time moves
 * through world_.frames and world_.seconds, so a check right after a call sees what the call did
 * at once, while a check after some frames also sees the per-frame upkeep.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "playback/game_manage.h"
#include "playback/sound_button.h"
#include "playback/sound_world.h"

namespace mb {
namespace {

class GameManageTest : public ::testing::Test {
 protected:
  // world_ is declared ahead of player_, so the engine exists by the time the object is created
  // here. No AudioSource is added by hand; the main one comes with the player.
  GameManageTest() : player_(world_.engine().create("GameManage").add<GameManage>()) {}

  // Counts the components that cast to AudioSource. The main source is among them, so in spam
  // tests the pool's size is this number less one.
  size_t sourcesOnPlayer() const {
    size_t n = 0;
    for (auto& c : player_.object().components()) n += dynamic_cast<AudioSource*>(c.get()) != nullptr;
    return n;
  }
  // Counts the entries that really sound, as an entry in activeSources alone does not prove that
  // its source is playing.
  size_t playingPoolCopies() const {
    return size_t(std::count_if(player_.activeSources.begin(), player_.activeSources.end(),
                                [](AudioSource* s) { return s->isPlaying(); }));
  }

  testing::SoundWorld world_;
  // Owned by its scene object in world_, so the reference holds as long as that object lives.
  GameManage& player_;
  // One second long, so a source's time() can be read as the fraction of the pass already played.
  audio::ClipPtr clip_ = testing::testClip("boing", 1.0);
};

TEST_F(GameManageTest, FreshPlayerSpamsAndDoesNotLoop) {
  EXPECT_EQ(GameManage::instance(), &player_);
  EXPECT_TRUE(player_.IsSpamming());
  EXPECT_TRUE(player_.IsSpamming_qp());
  EXPECT_FALSE(player_.IsLooping());
  EXPECT_FALSE(player_.IsLooping_qp());
  ASSERT_NE(player_.audioSource, nullptr);
  EXPECT_EQ(player_.audioSource, player_.object().get<AudioSource>());
}

TEST_F(GameManageTest, SpamModePlaysOnAPoolSourceAndTheMainSource) {
  player_.PlaySound(clip_);
  ASSERT_EQ(player_.activeSources.size(), 1u);
  AudioSource* pool = player_.activeSources[0];
  EXPECT_NE(pool, player_.audioSource);
  EXPECT_TRUE(pool->isPlaying());
  EXPECT_EQ(pool->clip(), clip_);
  EXPECT_FALSE(pool->loop());
  EXPECT_TRUE(player_.audioSource->isPlaying());
  EXPECT_EQ(player_.audioSource->clip(), clip_);
  EXPECT_EQ(player_.currentClip, clip_);
  EXPECT_EQ(sourcesOnPlayer(), 2u);
}

// The taps are 6 frames apart and the clip outlasts all 30 frames, so no pool copy ends and each
// tap needs a new source: 5 in the pool plus the main one make 6. A main copy running since the
// first tap would be 30 frames in, not 6.
TEST_F(GameManageTest, FiveQuickTapsGiveFivePoolCopiesAndOneRestartedMainCopy) {
  for (int tap = 0; tap < 5; ++tap) {
    player_.PlaySound(clip_);
    world_.frames(6);
  }
  EXPECT_EQ(playingPoolCopies(), 5u);
  EXPECT_EQ(sourcesOnPlayer(), 6u);
  EXPECT_TRUE(player_.audioSource->isPlaying());
  EXPECT_LT(player_.audioSource->time(), 0.15) << "the main copy restarted on the last tap";
}

// 1.2 seconds outlast the one-second clip. The same source must move to the available list and let
// go of its clip, so that an idle source does not keep the clip alive.
TEST_F(GameManageTest, PoolCopyEndsOnItsOwnAndItsSourceIsFreed) {
  player_.PlaySound(clip_);
  AudioSource* pool = player_.activeSources[0];
  world_.seconds(1.2);
  EXPECT_TRUE(player_.activeSources.empty());
  EXPECT_EQ(player_.availableSources, std::vector<AudioSource*>{pool});
  EXPECT_EQ(pool->clip(), nullptr);
}

TEST_F(GameManageTest, StopThenReplayReusesAPoolSource) {
  player_.PlaySound(clip_);
  world_.frames(3);
  player_.StopSound();
  EXPECT_FALSE(player_.audioSource->isPlaying());
  EXPECT_TRUE(player_.activeSources.empty());
  EXPECT_EQ(player_.currentClip, nullptr);
  world_.frames(1);
  player_.PlaySound(clip_);
  EXPECT_EQ(sourcesOnPlayer(), 2u) << "no new pool source";
  EXPECT_EQ(playingPoolCopies(), 1u);

  // The first copy has ended by now. Two presses with no frame between them need two sources at
  // once: the first press takes the idle one, the second finds it busy and adds another, which
  // gives main plus two.
  world_.seconds(1.2);
  player_.PlaySound(clip_);
  player_.PlaySound(clip_);
  EXPECT_EQ(sourcesOnPlayer(), 3u) << "a source is added only while every listed one plays";
  EXPECT_EQ(player_.availableSources.size(), 1u) << "a reused source is listed once";
}

TEST_F(GameManageTest, StopWithNothingPlayingChangesNothing) {
  player_.StopSound();
  EXPECT_EQ(sourcesOnPlayer(), 1u);
  EXPECT_TRUE(player_.activeSources.empty());
  EXPECT_FALSE(player_.audioSource->isPlaying());
}

// The null check has to come before the main source is stopped and before currentClip is replaced,
// in both PlaySound and PlaySoundLoop.
TEST_F(GameManageTest, AbsentClipDoesNotEvenStopTheMainSource) {
  player_.PlaySound(clip_);
  player_.PlaySound(nullptr);
  player_.PlaySoundLoop(nullptr);
  EXPECT_TRUE(player_.audioSource->isPlaying());
  EXPECT_EQ(player_.currentClip, clip_);
}

// Spam is turned off first so that the main source is the one thing playing and its time() tells a
// restart from a continued pass.
TEST_F(GameManageTest, LoopModeAlwaysRestartsFromTheBeginningAndRepeats) {
  player_.ToggleSpam();
  player_.ToggleLoop();
  player_.PlaySound(clip_);
  world_.seconds(0.5);
  EXPECT_GT(player_.audioSource->time(), 0.4);
  player_.PlaySound(clip_);
  EXPECT_LT(player_.audioSource->time(), 0.01) << "restarted";
  EXPECT_TRUE(player_.audioSource->loop());
  world_.seconds(2.5);
  EXPECT_TRUE(player_.audioSource->isPlaying()) << "still looping after two and a half passes";
  EXPECT_TRUE(player_.activeSources.empty()) << "spam off: no pool copy";
}

// For the clip that is already playing, PlaySoundLoop just turns looping on: after 0.5 seconds the
// position is still above 0.4. A different clip replaces it and starts from zero.
TEST_F(GameManageTest, PlaySoundLoopWithTheClipAlreadyPlayingDoesNotRestart) {
  player_.ToggleSpam();
  player_.PlaySound(clip_);
  world_.seconds(0.5);
  player_.PlaySoundLoop(clip_);
  EXPECT_GT(player_.audioSource->time(), 0.4);
  EXPECT_TRUE(player_.audioSource->loop());
  EXPECT_TRUE(player_.IsLooping());

  const audio::ClipPtr other = testing::testClip("other", 1.0);
  player_.PlaySoundLoop(other);
  EXPECT_LT(player_.audioSource->time(), 0.01) << "another clip starts over";
  EXPECT_EQ(player_.audioSource->clip(), other);
}

// The position carries on through both toggles: above 0.25 after 0.3 seconds, above 0.45 after
// 0.5. The last 0.6 seconds bring the total to 1.1, past the end of the one-second clip, so with
// looping off the source must have stopped.
TEST_F(GameManageTest, ToggleLoopTwiceNeverRestarts) {
  player_.ToggleSpam();
  player_.PlaySound(clip_);
  world_.seconds(0.3);
  player_.ToggleLoop();
  EXPECT_TRUE(player_.IsLooping());
  EXPECT_TRUE(player_.audioSource->loop());
  EXPECT_GT(player_.audioSource->time(), 0.25);
  world_.seconds(0.2);
  player_.ToggleLoop();
  EXPECT_FALSE(player_.IsLooping());
  EXPECT_FALSE(player_.audioSource->loop());
  EXPECT_GT(player_.audioSource->time(), 0.45);
  world_.seconds(0.6);
  EXPECT_FALSE(player_.audioSource->isPlaying()) << "ends after its pass";
}

// A fresh player has loop off and spam on in both pairs. One toggle of each flips the plain pair,
// while the _qp pair must keep its starting values.
TEST_F(GameManageTest, TheTwoPairsOfFlagsAreIndependent) {
  player_.ToggleLoop();
  player_.ToggleSpam();
  EXPECT_FALSE(player_.IsLooping_qp());
  EXPECT_TRUE(player_.IsSpamming_qp());
  player_.IsLooping_qp(true);
  player_.IsSpamming_qp(false);
  EXPECT_TRUE(player_.IsLooping());
  EXPECT_FALSE(player_.IsSpamming());
  player_.StopLoop();
  EXPECT_TRUE(player_.IsLooping()) << "StopLoop leaves the flag";
}

// The slider's source is neither the main one nor in the pool, and currentClip stays null. A
// second call uses the same source again instead of adding one.
TEST_F(GameManageTest, SliderPlaysOnASourceOfItsOwn) {
  player_.PlaySoundBySlider(clip_);
  ASSERT_NE(player_._currentAudioSource, nullptr);
  EXPECT_TRUE(player_._currentAudioSource->isPlaying());
  EXPECT_FALSE(player_.audioSource->isPlaying());
  EXPECT_TRUE(player_.activeSources.empty());
  EXPECT_EQ(player_.currentClip, nullptr);
  AudioSource* first = player_._currentAudioSource;
  player_.PlaySoundBySlider(clip_);
  EXPECT_EQ(player_._currentAudioSource, first);
}

// The later player gives way and the instance stays the first. The reference second is dead after
// the frame, so the object is looked up by name.
TEST_F(GameManageTest, SecondPlayerDestroysItsOwnObject) {
  engine::SceneObject& second = world_.engine().create("GameManage2");
  second.add<GameManage>();
  world_.frames(1);
  EXPECT_EQ(GameManage::instance(), &player_);
  EXPECT_EQ(world_.engine().find("GameManage2"), nullptr);
}

TEST_F(GameManageTest, RegistryListsTwiceRemovesOnceAndSkipsDestroyedButtons) {
  engine::SceneObject& a = world_.engine().create("A");
  a.add<AudioSource>();
  SoundButton& first = a.add<SoundButton>();
  engine::SceneObject& b = world_.engine().create("B");
  SoundButton& second = b.add<SoundButton>();
  // Stopping with an empty registry must do no harm.
  player_.StopAllSoundButton();

  // The list is now first, second, first. Removing first takes out its earliest entry, which
  // leaves second, first.
  player_.AddSoundButton(first);
  player_.AddSoundButton(second);
  player_.AddSoundButton(first);
  player_.RemoveSoundButton(first);
  ASSERT_EQ(player_.ActiveSoundButtons.size(), 2u);
  EXPECT_EQ(player_.ActiveSoundButtons[0].get(), &second);
  EXPECT_EQ(player_.ActiveSoundButtons[1].get(), &first);

  // The object is gone after the frame while its registry entry is still listed, so
  // StopAllSoundButton has to skip that entry and still reach first.
  b.destroy();
  world_.frames(1);
  player_.StopAllSoundButton();
  EXPECT_TRUE(first._isStoping);
  EXPECT_TRUE(player_.ActiveSoundButtons.empty());
  player_.SetCurrenSoundButton(&first);
  EXPECT_EQ(player_.GetCurrenSoundButton(), &first);
}

}  // namespace
}  // namespace mb
