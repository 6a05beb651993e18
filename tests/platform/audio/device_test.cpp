/*
 * Checks how the audio system picks its output device and what it does when SDL cannot open one.
 * SDL reads its driver from the environment, so a ScopedEnv must be declared before the System: it
 * is then set when the device opens and restored only after the System is gone.
 */
#include "platform/audio/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace mb::audio {
namespace {

TEST(Devices, AreChosenByName) {
  EXPECT_EQ(deviceKindFromName("sdl"), DeviceKind::Sdl);
  EXPECT_EQ(deviceKindFromName("null"), DeviceKind::Null);
  EXPECT_EQ(deviceKindFromName("oss"), std::nullopt);
  for (DeviceKind kind : {DeviceKind::Sdl, DeviceKind::Null}) EXPECT_EQ(deviceKindFromName(deviceKindName(kind)), kind);
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Devices, SdlThatWillNotOpenFallsBackToNullAndSaysSoOnce) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  std::vector<std::string> lines;
  Config config;
  config.log = [&lines](const std::string& line) { lines.push_back(line); };
  System audio(config);
  EXPECT_EQ(audio.device(), DeviceKind::Null);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("using the null device"), std::string::npos) << lines[0];

  auto source = audio.createSource();
  source->setClip(Clip::fromFloats("c", 1, 48000, std::vector<float>(480, 0.1f)));
  source->play();
  // 480 frames at 48000 Hz last exactly 0.01 s, so this one pump plays the clip to its end.
  audio.pump(0.01);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(lines.size(), 1u);
}

TEST(Devices, SdlDeviceTakesCommandsFromTheMainThread) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  System audio(Config{});
  ASSERT_EQ(audio.device(), DeviceKind::Sdl);
  float out[2];
  EXPECT_FALSE(audio.mix(out, 1)) << "the SDL device mixes on its own thread";
  auto source = audio.createSource();
  source->setClip(Clip::fromFloats("c", 1, 48000, std::vector<float>(4800, 0.1f)));
  // The clip lasts only 0.1 s; looping keeps isPlaying() from depending on how far the device
  // thread has got.
  source->setLoop(true);
  EXPECT_TRUE(source->play());
  EXPECT_TRUE(source->isPlaying());
  source->stop();
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace mb::audio
