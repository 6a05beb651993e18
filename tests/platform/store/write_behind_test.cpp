// Files written behind: in order, the newest text of a file that waits, completions on the caller's
// thread, everything on disk after flush.
#include "platform/store/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::store {
namespace {

TEST(WriteBehind, WithoutTheWorkerWritesAtOnce) {
  testing::TempDir dir;
  WriteBehind writes;
  Status seen = Error{"not called"};
  writes.replace(dir.path() / "a.json", [] { return std::string("one"); }, [&seen](const Status& s) { seen = s; });
  EXPECT_TRUE(seen.ok());
  EXPECT_EQ(files::readText(dir.path() / "a.json").valueOr(""), "one");
}

TEST(WriteBehind, TheWorkerWritesInOrderAndAWaitingFileOnlyItsNewestText) {
  testing::TempDir dir;
  WriteBehind writes;
  writes.start();
  std::atomic<bool> release{false};
  std::vector<std::string> made;  // the worker's order; read after flush
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<bool> onCaller;
  // The first write holds the worker, so the next ones wait their turn behind it.
  writes.replace(dir.path() / "first", [&] {
    while (!release) std::this_thread::yield();
    made.push_back("first");
    return std::string("1");
  });
  for (const char* text : {"a", "b", "c"})
    writes.replace(dir.path() / "catalogue", [&made, text] {
      made.push_back(std::string("catalogue ") + text);
      return std::string(text);
    }, [&onCaller, caller](const Status& s) { onCaller.push_back(s.ok() && std::this_thread::get_id() == caller); });
  writes.replace(dir.path() / "last", [&made] {
    made.push_back("last");
    return std::string("z");
  });
  release = true;
  writes.flush();
  EXPECT_EQ(made, (std::vector<std::string>{"first", "catalogue c", "last"}));
  EXPECT_EQ(files::readText(dir.path() / "catalogue").valueOr(""), "c");
  EXPECT_EQ(onCaller, (std::vector<bool>{true, true, true})) << "each request hears, on the main thread";
}

TEST(WriteBehind, AFailedWriteIsReportedAndAThrowingProducerWritesNothing) {
  testing::TempDir dir;
  ASSERT_TRUE(files::writeText(dir.path() / "file", "x").ok());
  WriteBehind writes;
  writes.start();
  std::vector<std::string> errors;
  auto keep = [&errors](const Status& s) { errors.push_back(s.ok() ? "ok" : "failed"); };
  writes.replace(dir.path() / "file" / "below", [] { return std::string("t"); }, keep);
  writes.replace(dir.path() / "thrown", []() -> std::string { throw std::runtime_error("no"); }, keep);
  writes.stop();
  EXPECT_EQ(errors, (std::vector<std::string>{"failed", "failed"}));
  EXPECT_FALSE(files::exists(dir.path() / "thrown"));
}

}  // namespace
}  // namespace mb::store
