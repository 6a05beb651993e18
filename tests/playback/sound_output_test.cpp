// The sound settings: kept in the preference store, applied to the audio system, and the virtual
// microphone switched through a scripted sound server.
#include "playback/sound_output.h"

#include <gtest/gtest.h>

#include "platform/store/prefs.h"

namespace mb {
namespace {

// A sound server that answers as scripted and keeps a record of what it was asked.
struct ScriptedServer {
  bool available = true;
  int leftovers = 0;
  bool refuseEnable = false;
  int removed = -1;
  bool enabled = false;
  bool passThrough = false;
};

class ScriptedMic final : public audio::VirtualMic {
 public:
  explicit ScriptedMic(ScriptedServer& server) : s_(server) {}
  audio::Availability availability() override {
    return s_.available ? audio::Availability{true, {}} : audio::Availability{false, "no sound server"};
  }
  int removeLeftovers() override { return s_.removed = std::exchange(s_.leftovers, 0); }
  bool enable(audio::MicFeed&, std::string& error) override {
    if (!s_.available || s_.refuseEnable) {
      error = "refused";
      return false;
    }
    return s_.enabled = true;
  }
  void disable() override { s_.enabled = s_.passThrough = false; }
  bool enabled() const override { return s_.enabled; }
  bool setPassThrough(bool on, std::string& error) override {
    if (on && !s_.enabled) {
      error = "off";
      return false;
    }
    s_.passThrough = on;
    return true;
  }
  bool passThrough() const override { return s_.passThrough; }

 private:
  ScriptedServer& s_;
};

audio::Config nullDevice() {
  audio::Config c;
  c.kind = audio::DeviceKind::Null;
  return c;
}

class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { store::setPrefs(std::make_unique<store::Prefs>(store::Prefs::inMemory())); }
  void TearDown() override { store::setPrefs(std::make_unique<store::Prefs>(store::Prefs::inMemory())); }
  std::unique_ptr<SoundOutput> make() { return std::make_unique<SoundOutput>(audio_, std::make_unique<ScriptedMic>(server_)); }

  audio::System audio_{nullDevice()};
  ScriptedServer server_;
};

TEST_F(SoundOutputTest, LevelsAreKeptAndTheGainIsTheSliderSquared) {
  auto output = make();
  EXPECT_EQ(audio_.volume(), 1.0f);
  output->setVolume(0.5f);
  output->setInterfaceVolume(2.0f);  // clamped
  EXPECT_EQ(audio_.volume(), 0.25f);
  EXPECT_EQ(audio_.interfaceLevel(), 1.0f);
  output.reset();

  store::prefs().setFloat("InterfaceVolume", 0.5f);
  output = make();
  EXPECT_EQ(output->volume(), 0.5f);
  EXPECT_EQ(audio_.volume(), 0.25f);
  EXPECT_EQ(audio_.interfaceLevel(), 0.25f);
  EXPECT_EQ(store::prefs().getFloat("SoundVolume"), 0.5f);
}

TEST_F(SoundOutputTest, EvenLoudnessSwitchIsKept) {
  auto output = make();
  EXPECT_TRUE(output->evenLoudness());
  output->setEvenLoudness(false);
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
  output.reset();
  EXPECT_FALSE(server_.enabled) << "quitting removes the microphone";

  output = make();
  EXPECT_TRUE(server_.enabled && server_.passThrough);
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
  EXPECT_EQ(store::prefs().getInt("PlayIntoMicrophone", 0), 0);
  EXPECT_FALSE(output->setPassThrough(true));
}

}  // namespace
}  // namespace mb
