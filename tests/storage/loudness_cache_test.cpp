// Loudness figures are measured once per sound and read back from disk afterwards.
#include "storage/loudness_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/loudness.h"
#include "platform/store/files.h"
#include "playback/sound_world.h"
#include "storage/save_sound_optimize.h"

namespace mb {
namespace {

namespace files = store::files;

// One second of a 1000 Hz sine in mono: 44100 samples at 44100 Hz. The amplitude alone decides how
// loud it measures.
audio::ClipPtr tone(double amplitude) {
  std::vector<float> s(44100);
  for (size_t i = 0; i < s.size(); ++i) s[i] = float(amplitude * std::sin(2 * std::numbers::pi * 1000 * double(i) / 44100));
  return audio::Clip::fromFloats("tone", 1, 44100, s);
}

TEST(LoudnessCache, MeasuresOnceThenReadsTheStoredFigures) {
  testing::SoundFolders env;
  const std::filesystem::path figures = env.dataDir() / "Loudness" / "tone.loudness";
  const audio::ClipPtr first = WithCachedLoudness(tone(0.1), figures);
  ASSERT_TRUE(first->loudness().measured);
  // The expected figure is 20 * log10(0.1) = -20, with 0.2 of room for the measurement.
  EXPECT_NEAR(first->loudness().integrated, -20.0, 0.2);
  ASSERT_TRUE(files::exists(figures));

  // Figures on disk win over measuring: a changed line shows through.
  ASSERT_TRUE(files::replaceAtomically(figures, std::string_view("-31.500 -9.250\n")));
  // The same tone would measure near -20, so -31.5 can only have come from the file. Both figures
  // are exact in binary, which allows a plain equality.
  const audio::ClipPtr second = WithCachedLoudness(tone(0.1), figures);
  EXPECT_EQ(second->loudness().integrated, -31.5);
  EXPECT_EQ(second->loudness().truePeak, -9.25);

  // A broken line is measured again and rewritten.
  ASSERT_TRUE(files::replaceAtomically(figures, std::string_view("garbage")));
  const audio::ClipPtr third = WithCachedLoudness(tone(0.1), figures);
  EXPECT_NEAR(third->loudness().integrated, -20.0, 0.2);
  // A successful parse shows that the garbage on disk was replaced, not merely ignored in memory.
  EXPECT_TRUE(audio::parseLoudness(files::readText(figures).value()));
}

TEST(LoudnessCache, CachedWavCarriesItsFiguresAndABrokenEntryLosesThem) {
  testing::SoundFolders env;
  const std::string wav = SaveSoundOptimize::Save("Sound/tone", tone(0.3), false, true);
  ASSERT_TRUE(files::exists(wav));
  audio::ClipPtr loaded;
  // The result is checked straight after the call, so the callback has to have run by the time it
  // returns.
  SaveSoundOptimize::LoadAudioFromStorage(wav, [&](audio::ClipPtr clip, std::string) { loaded = std::move(clip); });
  ASSERT_TRUE(loaded && loaded->loudness().measured);
  // 20 * log10(0.3) is about -10.46.
  EXPECT_NEAR(loaded->loudness().integrated, 20 * std::log10(0.3), 0.2);
  // The figures file takes the full name of the wave file, extension included, and lives in a
  // folder of its own.
  EXPECT_EQ(LoudnessPath(wav), env.dataDir() / "Loudness" / "tone.wav.loudness");
  EXPECT_TRUE(files::exists(LoudnessPath(wav)));

  ASSERT_TRUE(files::replaceAtomically(wav, std::string_view("no wave")));
  // The variable still holds the clip from the first load, so finding it empty proves that the
  // callback ran and delivered no clip.
  SaveSoundOptimize::LoadAudioFromStorage(wav, [&](audio::ClipPtr clip, std::string) { loaded = std::move(clip); });
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(files::exists(wav));
  // Figures left behind would be applied to whatever sound is cached under this name next.
  EXPECT_FALSE(files::exists(LoudnessPath(wav)));
}

TEST(LoudnessCache, BuiltInFiguresAreKeyedByNameAndLength) {
  testing::SoundFolders env;
  const audio::ClipPtr clip = tone(0.1);
  // The 44100 is the clip's sample count, so a clip of another length under the same name gets its
  // own figures.
  EXPECT_EQ(BuiltInLoudnessPath(*clip), env.dataDir() / "Loudness" / "tone-44100.loudness");
}

}  // namespace
}  // namespace mb
