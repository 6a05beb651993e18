/*
 * Exercises the saving path of SaveSoundOptimize on real folders: a clip and a name go in, and the
 * tests compare the returned path, the bytes on disk and the log lines. The expected bytes come
 * from GetWav itself, so these tests check where and when a file is written, not whether the
 * encoding is right. Each test gets its own SoundFolders, which supplies the downloads root, the
 * app data root and the captured log. Several tests also count the files under those roots, so a
 * leftover or misplaced file makes them fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/store/files.h"
#include "playback/sound_world.h"
#include "storage/save_sound_optimize.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the first length bytes of the buffer belong to the file, so the rest is cut off before
// comparing with what was saved.
std::vector<uint8_t> wavBytes(const audio::ClipPtr& clip) {
  WavBuffer wav = SaveSoundOptimize::GetWav(*clip, false);
  wav.buffer.resize(wav.length);
  return wav.buffer;
}

// Log lines open with a bracketed level, as in "[error] SAVE: ...", so the text is looked for
// right after "] ". This suits messages whose end varies, such as an exception text.
bool loggedStartingWith(const testing::SoundFolders& env, const std::string& prefix) {
  for (const std::string& line : env.logLines())
    if (line.find("] " + prefix) != std::string::npos) return true;
  return false;
}

class Save : public ::testing::Test {
 protected:
  testing::SoundFolders env_;
  audio::ClipPtr clip_ = testing::testClip("abc", 0.1);
};

TEST_F(Save, UserSaveLandsInTheSoundFolderOfTheDownloads) {
  const SaveOutcome saved = SaveSoundOptimize::SaveFile("Sound/abc", clip_, false, false);
  const fs::path expected = env_.downloads() / "Sound" / "abc.wav";
  EXPECT_EQ(saved.path, expected.string());
  EXPECT_TRUE(saved.written()) << saved.status.error();
  EXPECT_EQ(fileBytes(expected), wavBytes(clip_));
  EXPECT_TRUE(env_.logged("SAVE: NOTisDownloadUrl - " + saved.path));
  EXPECT_TRUE(env_.logged("SAVE: CreateDirectory - " + saved.path));
  EXPECT_TRUE(loggedStartingWith(env_, "SAVE: GetWav - "));
  EXPECT_TRUE(loggedStartingWith(env_, "SAVE: FileStream, BinaryWriter - " + saved.path + " - "));
  EXPECT_TRUE(loggedStartingWith(env_, "SAVE: Writer - "));
  EXPECT_TRUE(env_.logged("SAVE: " + saved.path));
  EXPECT_EQ(SaveSoundOptimize::GetSoundFolderPath(), (env_.downloads() / "Sound").string());
}

TEST_F(Save, DownloadFlagWritesUnderTheAppDataFolder) {
  const std::string path = SaveSoundOptimize::Save("Sound/cat_meow", clip_, false, true);
  EXPECT_EQ(path, (env_.dataDir() / "Sound" / "cat_meow.wav").string());
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(env_.logged("SAVE: isDownloadUrl - " + path));
  EXPECT_EQ(env_.filesUnder(env_.downloads()), 0u);
}

TEST_F(Save, WavExtensionIsAddedOnlyWhenMissing) {
  // The extension check ignores case and looks at the end of the name only: "c.WAV" stays as it
  // is, while "f.wav.x" becomes "f.wav.x.wav".
  const std::pair<const char*, const char*> cases[] = {
      {"a", "a.wav"},     {"b.wav", "b.wav"},     {"c.WAV", "c.WAV"},
      {"d.Wav", "d.Wav"}, {"e.mp3", "e.mp3.wav"}, {"Sound/f.wav.x", "Sound/f.wav.x.wav"},
  };
  for (const auto& [name, file] : cases) {
    const std::string path = SaveSoundOptimize::Save(name, clip_, false, false);
    EXPECT_EQ(path, (env_.downloads() / file).string()) << name;
    EXPECT_TRUE(fs::exists(env_.downloads() / file)) << name;
  }
  EXPECT_EQ(env_.filesUnder(env_.downloads()), std::size(cases));
}

TEST_F(Save, SavingTheSameNameAgainReplacesTheFile) {
  SaveSoundOptimize::Save("Sound/abc", clip_, false, false);
  const audio::ClipPtr longer = testing::testClip("abc", 0.3, 2);
  const std::string path = SaveSoundOptimize::Save("Sound/abc", longer, false, false);
  EXPECT_EQ(fileBytes(path), wavBytes(longer));
  EXPECT_EQ(env_.filesUnder(env_.downloads()), 1u) << "no temp file is left beside it";
}

TEST_F(Save, AbsentClipWritesNothingAndStillGivesThePath) {
  // The path is worked out even without a clip, so a caller must ask written(), not test for a
  // non-empty path, to know whether a file was saved.
  const SaveOutcome saved = SaveSoundOptimize::SaveFile("Sound/none", nullptr, false, false);
  EXPECT_EQ(saved.path, (env_.downloads() / "Sound" / "none.wav").string());
  EXPECT_FALSE(saved.written());
  EXPECT_FALSE(fs::exists(saved.path));
  EXPECT_TRUE(loggedStartingWith(env_, "SAVE: Exception - "));
  EXPECT_TRUE(env_.logged("SAVE: " + saved.path));
}

TEST_F(Save, FailedEncodingLeavesAnExistingFileUntouched) {
  const std::string path = SaveSoundOptimize::Save("Sound/keep", clip_, false, false);
  // The null clip has to fail before the target is replaced; comparing bytes rather than existence
  // also catches a truncated file.
  SaveSoundOptimize::Save("Sound/keep", nullptr, false, false);
  EXPECT_EQ(fileBytes(path), wavBytes(clip_));
}

TEST_F(Save, FailedWriteIsReportedAndLeavesNoPartialFile) {
  fs::create_directories(env_.downloads() / "Sound" / "taken.wav");  // a folder where the file should go
  const SaveOutcome saved = SaveSoundOptimize::SaveFile("Sound/taken", clip_, false, false);
  EXPECT_FALSE(saved.written());
  EXPECT_TRUE(loggedStartingWith(env_, "SAVE: Exception - "));
  EXPECT_FALSE(loggedStartingWith(env_, "SAVE: FileStream, BinaryWriter - ")) << "the file never opened";
  EXPECT_FALSE(loggedStartingWith(env_, "SAVE: Writer - "));
  EXPECT_TRUE(fs::is_directory(saved.path));
  // The count is 0 although the folders Sound and taken.wav exist, so filesUnder leaves folders
  // out and a stray temp file would raise it.
  EXPECT_EQ(env_.filesUnder(env_.downloads()), 0u);
}

// A root inside a sandbox folder, so a name that escapes would land where the test can see it.
TEST(SaveTraversal, NamesThatLeaveTheirRootWriteNothing) {
  testing::SoundFolders env;
  // Refusal depends on how the name is written, not on where it ends up: "a/../b" resolves to a
  // place inside the root and is refused all the same, as are absolute paths and names with a
  // backslash.
  const char* names[] = {"../evil",    "Sound/../../evil", "../Sound/evil", "a/../b",           "/tmp/evil",
                         "//tmp/evil", "Sound\\evil",      "..\\evil",      "Sound/../evil.WAV"};
  const audio::ClipPtr clip = testing::testClip("evil", 0.05);
  for (bool isDownloadUrl : {false, true}) {
    for (const char* name : names) {
      const SaveOutcome saved = SaveSoundOptimize::SaveFile(name, clip, false, isDownloadUrl);
      EXPECT_FALSE(saved.written()) << name;
      EXPECT_THAT(env.logLines(), Contains(StartsWith("[error] SAVE: Exception - "))) << name;
    }
  }
  EXPECT_EQ(env.filesUnder(env.downloads()), 0u);
  EXPECT_EQ(env.filesUnder(env.dataDir()), 0u);
  // "../evil" would land beside the root as evil.wav, where the counts under the roots cannot see
  // it.
  EXPECT_FALSE(fs::exists(env.downloads().parent_path() / "evil.wav"));
  EXPECT_FALSE(fs::exists(env.dataDir().parent_path() / "evil.wav"));
  EXPECT_FALSE(fs::exists("/tmp/evil.wav"));
  EXPECT_FALSE(fs::exists(env.downloads().parent_path() / "b.wav"));
}

// Here ".." is part of a longer name, not a whole path component, so it cannot climb a folder and
// must be accepted.
TEST(SaveTraversal, DotsInsideANameAreFine) {
  testing::SoundFolders env;
  const SaveOutcome saved =
      SaveSoundOptimize::SaveFile("Sound/..cat..meow", testing::testClip("c", 0.05), false, false);
  EXPECT_TRUE(saved.written()) << saved.status.error();
  EXPECT_TRUE(fs::exists(env.downloads() / "Sound" / "..cat..meow.wav"));
}

}  // namespace
}  // namespace mb
