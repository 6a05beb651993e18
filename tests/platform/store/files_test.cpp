/*
 * Checks the file helpers on a real file system, with a fresh temporary folder for nearly every
 * test. The plain cases write, read back and compare, and look at what a failed call reports. The
 * data folder test steers the helpers through environment variables and puts them back afterwards.
 * The last tests fork processes: one is killed in the middle of replacements to show that readers
 * find whole contents, another only lends its finished process id to a leftover temp file.
 */
#include "platform/store/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/testing.h"

namespace mb::store {
namespace {

namespace fs = std::filesystem;

TEST(Files, TextAndBytesComeBackAsWritten) {
  testing::TempDir dir;
  // The explicit length of 29 keeps the zero byte and the 11 characters after it; built from the
  // bare literal, the string would stop at 17 and the test would miss a helper that cuts at zero.
  std::string text("line one\nline two\0with a zero", 29);
  ASSERT_TRUE(files::writeText(dir / "a.txt", text).ok());
  Result<std::string> readBack = files::readText(dir / "a.txt");
  ASSERT_TRUE(readBack.ok()) << readBack.error();
  EXPECT_EQ(*readBack, text);

  files::Bytes bytes(200000);
  // 31 is odd, so the pattern runs through all 256 byte values before it repeats, zero and line
  // breaks included; index 9 gives 279, stored as 23.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
  ASSERT_TRUE(files::writeBytes(dir / "b.wav", bytes).ok());
  Result<files::Bytes> bytesBack = files::readBytes(dir / "b.wav");
  ASSERT_TRUE(bytesBack.ok()) << bytesBack.error();
  EXPECT_EQ(*bytesBack, bytes);

  ASSERT_TRUE(files::writeText(dir / "a.txt", "short").ok());  // truncates
  EXPECT_EQ(files::readText(dir / "a.txt").valueOr(""), "short");
}

// Callers get the reason as text, so the test looks for the file name and the system's wording in
// it and leaves the rest of the message open.
TEST(Files, FailuresNameThePathAndTheReason) {
  testing::TempDir dir;
  Result<std::string> missing = files::readText(dir / "missing.txt");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("missing.txt"), std::string::npos) << missing.error();
  EXPECT_NE(missing.error().find("No such file"), std::string::npos) << missing.error();

  Status noFolder = files::writeText(dir / "no" / "such" / "folder.txt", "x");
  EXPECT_FALSE(noFolder.ok());
  EXPECT_NE(noFolder.error().find("folder.txt"), std::string::npos) << noFolder.error();
  EXPECT_FALSE(files::readBytes(dir.path()).ok());  // a folder is no file
}

// Creating a folder that exists and removing a file that is gone both count as success, so callers
// need no check beforehand. Removal is not recursive: the file must go before its folder can.
TEST(Files, CreateDirectoriesMakesParentsAndRemoveCleansUp) {
  testing::TempDir dir;
  fs::path deep = dir / "Sound" / "cache" / "web";
  ASSERT_TRUE(files::createDirectories(deep).ok());
  EXPECT_TRUE(files::exists(deep));
  EXPECT_TRUE(files::createDirectories(deep).ok());  // already there
  ASSERT_TRUE(files::writeText(deep / "x.wav", "x").ok());
  EXPECT_FALSE(files::createDirectories(deep / "x.wav" / "under").ok());

  EXPECT_FALSE(files::remove(deep).ok());  // not empty
  EXPECT_TRUE(files::remove(deep / "x.wav").ok());
  EXPECT_FALSE(files::exists(deep / "x.wav"));
  EXPECT_TRUE(files::remove(deep / "x.wav").ok());  // already gone
  EXPECT_TRUE(files::remove(deep).ok());
  EXPECT_FALSE(files::exists(deep));
}

// Remembers one environment variable and restores it at scope end, also when a failed ASSERT
// leaves the test early.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~ScopedEnv() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Not owned: the pointer must outlive the object, which the string literals passed here do.
  const char* name_;
  // Empty means the variable was unset, which is kept apart from set to an empty text, so the
  // destructor knows whether to set or unset.
  std::optional<std::string> saved_;
};

TEST(Files, DataDirFollowsXdgThenHomeUnlessSet) {
  ScopedEnv xdg("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  ::setenv("HOME", "/home/tester", 1);

  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  files::useDataDir({});
  EXPECT_EQ(files::dataDir(), fs::path("/xdg/data/memeboard"));

  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG path does not count, so the result is built from HOME just as when the variable
  // is missing.
  files::useDataDir({});
  EXPECT_EQ(files::dataDir(), fs::path("/home/tester/.local/share/memeboard"));

  ::unsetenv("XDG_DATA_HOME");
  files::useDataDir({});
  EXPECT_EQ(files::dataDir(), fs::path("/home/tester/.local/share/memeboard"));

  files::useDataDir("/run/test-data");
  EXPECT_EQ(files::dataDir(), fs::path("/run/test-data"));
  EXPECT_EQ(files::dataPath("memeData.json"), fs::path("/run/test-data/memeData.json"));
  // The folder is process-wide state; without this call the one set above would stay in force for
  // later tests.
  files::useDataDir({});
}

// Sorted because directory iteration has no defined order, which would make comparisons with a
// fixed list unreliable.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, ReplaceAtomicallyReplacesAndLeavesNoTempFile) {
  testing::TempDir dir;
  ASSERT_TRUE(files::replaceAtomically(dir / "memeData.json", "{\"version\":1}").ok());
  ASSERT_TRUE(files::replaceAtomically(dir / "memeData.json", "{\"version\":2}").ok());
  EXPECT_EQ(files::readText(dir / "memeData.json").valueOr(""), "{\"version\":2}");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"memeData.json"});

  // The target's folder does not exist, so the call has to fail, and the outer folder must show no
  // trace of the attempt.
  Status failed = files::replaceAtomically(dir / "missing" / "memeData.json", "x");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"memeData.json"});
}

// Two large contents, each one byte value throughout, so any mix of them is visible.
files::Bytes contentOf(std::uint8_t fill, std::size_t size) { return files::Bytes(size, fill); }

TEST(Files, ReplaceAtomicallyKilledAtRandomLeavesOldOrNewContent) {
  // The trace prints the seed on failure. It repeats the chosen delays, though not the exact point
  // at which the kill lands.
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // The lengths differ as well as the bytes, 3 MiB against 2 MiB, so an old tail behind new
  // content or a cut file matches neither.
  const files::Bytes first = contentOf('a', 3 << 20);
  const files::Bytes second = contentOf('b', 2 << 20);

  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::TempDir dir;
    fs::path path = dir / "memeData.json";
    ASSERT_TRUE(files::replaceAtomically(path, first).ok());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        // Starts with the second content because the first is already on disk, so each replacement
        // changes the file. The child leaves through _exit, which skips the exit handlers
        // inherited from the test process.
        if (!files::replaceAtomically(path, i % 2 == 0 ? second : first)) ::_exit(2);
      }
    }
    // Not a wait for an outcome: it only moves the kill to a random point of a replacement.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting here makes sure the writer is gone before its file is read and its temp file is
    // judged stale. A normal exit, such as code 2, fails the next check.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    Result<files::Bytes> content = files::readBytes(path);
    ASSERT_TRUE(content.ok()) << content.error();
    EXPECT_TRUE(*content == first || *content == second) << "size " << content->size();
    // Whatever temp file the kill left, the next start's clean-up removes it and nothing else.
    files::removeStaleTemps(dir.path());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"memeData.json"});
  }
}

TEST(Files, RemoveStaleTempsKeepsALiveWritersAndOtherFiles) {
  testing::TempDir dir;
  // A child that has ended and been waited for supplies a process id that belonged to a real
  // process but no longer runs.
  pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string deadTemp = ".memeData.json.tmp-" + std::to_string(dead) + "-3";
  const std::string liveTemp = ".memeData.json.tmp-" + std::to_string(::getpid()) + "-0";
  // Near misses of the temp name pattern: a running process's id, no temp part at all, a process
  // id that is no number, a missing final number, and no leading dot.
  const std::vector<std::string> kept = {liveTemp, "memeData.json", ".hidden", ".a.tmp-x-1", ".a.tmp-12-", "a.tmp-1-1"};
  for (const std::string& name : kept) ASSERT_TRUE(files::writeText(dir / name, "x").ok());
  ASSERT_TRUE(files::writeText(dir / deadTemp, "half").ok());
  EXPECT_EQ(files::removeStaleTemps(dir.path()), std::vector<fs::path>{dir / deadTemp});
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(files::removeStaleTemps(dir / "missing").empty());
}

}  // namespace
}  // namespace mb::store
