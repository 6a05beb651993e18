// The sound settings: kept in the preference store, applied to the audio system, and the virtual
// microphone switched through a scripted sound server.
#include "playback/sound_output.h"

#include <gtest/gtest.h>

#include "core/installed.h"
#include "platform/store/prefs.h"
#include "playback/scripted_mic.h"
#include "support/null_device.h"

namespace mb {
namespace {

using testing::ScriptedMic;
using testing::ScriptedServer;

// Each output a test makes shares this one preference store, audio system and scripted server, so
// making a second output stands in for restarting the app: what it knows must come from the store.
class SoundOutputTest : public ::testing::Test {
 protected:
  // In `output = make()` the new object is built before the old one is destroyed. A test that
  // needs the old one's shutdown to happen first has to call reset() itself.
  std::unique_ptr<SoundOutput> make() { return std::make_unique<SoundOutput>(audio_, std::make_unique<ScriptedMic>(server_)); }

  testing::InstalledPrefs prefs_;
  audio::System audio_{testing::nullDevice()};
  ScriptedServer server_;
};

TEST_F(SoundOutputTest, LevelsAreKeptAndTheGainIsTheSliderSquared) {
  auto output = make();
  EXPECT_EQ(audio_.volume(), 1.0f);
  output->setVolume(0.5f);
  output->setInterfaceVolume(2.0f);  // clamped
  // The slider value is squared to get the gain: 0.5 x 0.5 = 0.25. The interface slider was asked
  // for 2.0, is held at 1.0, and squares to 1.0.
  EXPECT_EQ(audio_.volume(), 0.25f);
  EXPECT_EQ(audio_.interfaceLevel(), 1.0f);
  output.reset();

  // Written while no output exists, so the value can reach the audio system only through the next
  // output's start.
  store::prefs().setFloat("InterfaceVolume", 0.5f);
  output = make();
  EXPECT_EQ(output->volume(), 0.5f);
  EXPECT_EQ(audio_.volume(), 0.25f);
  EXPECT_EQ(audio_.interfaceLevel(), 0.25f);
  // The store holds the slider position, not the gain. A stored gain of 0.25 would be squared
  // again at the next start and give 0.0625.
  EXPECT_EQ(store::prefs().getFloat("SoundVolume"), 0.5f);
}

TEST_F(SoundOutputTest, EvenLoudnessSwitchIsKept) {
  auto output = make();
  EXPECT_TRUE(output->evenLoudness());
  output->setEvenLoudness(false);
  // The fallback of 1 differs from the expected 0, so a switch that was never written would fail
  // here.
  EXPECT_EQ(store::prefs().getInt("EvenLoudness", 1), 0);
  output = make();
  EXPECT_FALSE(output->evenLoudness());
}

TEST_F(SoundOutputTest, LeftoversGoAtStartAndTheMicrophoneComesBackAsItWasLeft) {
  server_.leftovers = 3;
  auto output = make();
  EXPECT_EQ(server_.removed, 3);
  EXPECT_FALSE(server_.enabled);
  ASSERT_TRUE(output->setPlayIntoMicrophone(true));
  ASSERT_TRUE(output->setPassThrough(true));
  // Needed before the next make(): otherwise the old output would be destroyed after the new one
  // had switched the microphone on, and would take it away again.
  output.reset();
  EXPECT_FALSE(server_.enabled) << "quitting removes the microphone";

  output = make();
  // Nothing was switched on by hand since the restart; both states come from the stored choices.
  EXPECT_TRUE(server_.enabled && server_.passThrough);
  // Switching off clears both states on the server but leaves the stored pass-through choice,
  // which the next switch-on applies again.
  EXPECT_TRUE(output->setPlayIntoMicrophone(false));
  EXPECT_FALSE(server_.enabled || server_.passThrough);
  EXPECT_TRUE(output->setPlayIntoMicrophone(true));
  EXPECT_TRUE(server_.passThrough) << "the pass-through choice is kept across the switch";
}

TEST_F(SoundOutputTest, WithoutASoundServerTheSwitchStaysOffAndSaysWhy) {
  server_.available = false;
  auto output = make();
  EXPECT_FALSE(output->microphoneAvailability().available);
  EXPECT_EQ(output->microphoneAvailability().reason, "no sound server");
  EXPECT_FALSE(output->setPlayIntoMicrophone(true));
  EXPECT_FALSE(output->playIntoMicrophone());
  // A switch-on that failed is not stored, so the next start does not try to bring back a
  // microphone that was never made.
  EXPECT_EQ(store::prefs().getInt("PlayIntoMicrophone", 0), 0);
  EXPECT_FALSE(output->setPassThrough(true));
}

TEST_F(SoundOutputTest, TheMicrophoneAnswerIsKeptAndANoIsAskedAgainAfterAWhile) {
  // The output reads time through a lambda that refers to this variable, so adding to `now` moves
  // its clock without waiting. It is declared first because it must outlive the output.
  SoundOutput::Clock::time_point now{};
  auto clock = [&now] { return now; };
  server_.available = false;
  SoundOutput output(audio_, std::make_unique<ScriptedMic>(server_), clock);
  // Counted after construction, so questions asked during the start do not matter.
  const int before = server_.asked;
  for (int open = 0; open < 3; ++open) EXPECT_FALSE(output.microphoneAvailability().available);
  EXPECT_EQ(server_.asked, before + 1) << "three opens of the settings, one question";

  server_.available = true;  // the sound server starts later
  // One millisecond short of the recheck interval the kept "no" still answers; at exactly the
  // interval the server is asked again.
  now += SoundOutput::kMicRecheck - std::chrono::milliseconds(1);
  EXPECT_FALSE(output.microphoneAvailability().available);
  now += std::chrono::milliseconds(1);
  EXPECT_TRUE(output.microphoneAvailability().available);
  EXPECT_EQ(server_.asked, before + 2);
  now += std::chrono::hours(1);
  EXPECT_TRUE(output.microphoneAvailability().available);
  EXPECT_EQ(server_.asked, before + 2) << "a yes is kept";

  server_.available = false;  // the server went away: making the microphone fails, and the next ask asks
  EXPECT_FALSE(output.setPlayIntoMicrophone(true));
  EXPECT_FALSE(output.microphoneAvailability().available);
  // The failed switch-on and the following ask cost one question between them: the failure drops
  // the kept "yes", which would otherwise still be the answer.
  EXPECT_EQ(server_.asked, before + 3);
}

TEST_F(SoundOutputTest, LoudnessTargetIsKeptAndHeldBetweenQuietestAndLoudest) {
  auto output = make();
  EXPECT_EQ(output->loudnessTarget(), -16.0);
  output->setLoudnessTarget(-23);
  EXPECT_EQ(store::prefs().getFloat("LoudnessTarget"), -23.0f);
  output = make();
  EXPECT_EQ(output->loudnessTarget(), -23.0);
  output->setLoudnessTarget(12);
  EXPECT_EQ(output->loudnessTarget(), 0.0);
  // Put in the store directly, past the setter, to show that the range of -40 to 0 is also
  // enforced on loading: -90 becomes -40, as 12 became 0 above.
  store::prefs().setFloat("LoudnessTarget", -90.0f);
  EXPECT_EQ(make()->loudnessTarget(), -40.0);
}

TEST_F(SoundOutputTest, OutputDeviceIsKeptByNameEvenWhileItIsMissing) {
  // The null device offers no such headset; the name must survive so that the choice holds once
  // the headset is back.
  store::prefs().setString("OutputDevice", "USB Headset");
  auto output = make();
  EXPECT_EQ(output->outputDevice(), "USB Headset");
  EXPECT_EQ(audio_.device(), audio::DeviceKind::Null) << "sound still plays, on the default device";
  output->setOutputDevice("");
  EXPECT_EQ(store::prefs().getString("OutputDevice", "unset"), "");
  EXPECT_EQ(output->outputDevice(), "");
}

TEST_F(SoundOutputTest, PassThroughChosenWhileTheMicrophoneIsOffWaitsForIt) {
  auto output = make();
  // True although no microphone exists yet: the choice is stored and the server is left alone
  // until the microphone is switched on.
  EXPECT_TRUE(output->setPassThrough(true));
  EXPECT_TRUE(output->passThroughChosen());
  EXPECT_FALSE(server_.passThrough);
  ASSERT_TRUE(output->setPlayIntoMicrophone(true));
  EXPECT_TRUE(server_.passThrough);
}

}  // namespace
}  // namespace mb
