/*
 * Exercises the process-wide log through its three outlets: the lines kept in memory, an optional
 * file, and stderr. Because the log is shared by the whole test program, the tests take the line
 * count first and look only at lines after that mark.
 */
#include "platform/store/log.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::log {
namespace {

TEST(Log, LinesSinceGivesTaggedLinesInOrder) {
  std::size_t mark = lineCount();
  info("one");
  warning("two");
  error("three");
  EXPECT_EQ(lineCount(), mark + 3);
  EXPECT_EQ(linesSince(mark), (std::vector<std::string>{"[info] one", "[warning] two", "[error] three"}));
  EXPECT_EQ(linesSince(mark + 2), std::vector<std::string>{"[error] three"});
  EXPECT_TRUE(linesSince(lineCount()).empty());
  // A mark beyond the end gives an empty list, just like a mark exactly at the end.
  EXPECT_TRUE(linesSince(lineCount() + 5).empty());
}

TEST(Log, OnlyTheLastLinesStayInMemory) {
  std::size_t mark = lineCount();
  for (std::size_t i = 0; i < kTailLines + 10; ++i) info("line " + std::to_string(i));
  std::vector<std::string> kept = linesSince(mark);
  ASSERT_EQ(kept.size(), kTailLines);
  EXPECT_EQ(kept.front(), "[info] line 10");
  EXPECT_EQ(kept.back(), "[info] line " + std::to_string(kTailLines + 9));
}

TEST(Log, LinesFromManyThreadsStayWhole) {
  std::size_t mark = lineCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) info("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<std::string> lines = linesSince(mark);
  // Four threads with 500 lines each. The count only holds while kTailLines is at least 2000.
  ASSERT_EQ(lines.size(), 2000u);
  for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("[info] thread ")) << line;
}

TEST(Log, FileGetsTimestampedLinesAfterItOpens) {
  mb::testing::TempDir dir;
  info("before the file");
  ASSERT_TRUE(openFile(dir / kFileName).ok());
  error("into the file");
  closeFile();
  info("after the file");
  mb::store::Result<std::string> text = mb::store::files::readText(dir / kFileName);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(text->find("before"), std::string::npos);
  EXPECT_EQ(text->find("after"), std::string::npos);
  // "2024-05-01 13:02:07.123 [error] into the file\n"
  ASSERT_EQ(text->size(), 24 + std::string("[error] into the file\n").size()) << *text;
  // The time stamp takes 23 characters and the space after it one more, so the tag starts at index
  // 24.
  EXPECT_EQ(text->substr(24), "[error] into the file\n");
  EXPECT_EQ((*text)[4], '-');
  EXPECT_EQ((*text)[19], '.');

  EXPECT_FALSE(openFile(dir / "missing" / kFileName).ok());
}

TEST(Log, StderrLevelFiltersOnlyStderr) {
  setStderrLevel(Level::Warning);
  std::size_t mark = lineCount();
  ::testing::internal::CaptureStderr();
  info("quiet info");
  warning("loud warning");
  std::string captured = ::testing::internal::GetCapturedStderr();
  // The level is shared by the process, so it is turned off before later tests log.
  setStderrLevel(Level::Off);
  EXPECT_EQ(captured, "[warning] loud warning\n");
  // The line held back from stderr must still be in memory.
  EXPECT_EQ(linesSince(mark).size(), 2u);
}

}  // namespace
}  // namespace mb::log
