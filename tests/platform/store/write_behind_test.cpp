// Files written behind: in order, the newest text of a file that waits, completions on the caller's
// thread, everything on disk after flush.
#include "platform/store/write_behind.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/files.h"
#include "platform/store/prefs.h"
#include "platform/store/write_failures.h"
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

TEST(WriteBehind, AFileIsNotMergedPastAWriteAskedForAfterIt) {
  testing::TempDir dir;
  WriteBehind writes;
  writes.start();
  std::atomic<bool> release{false};
  std::vector<std::string> made;
  writes.run([&] {
    while (!release) std::this_thread::yield();
    return Status{};
  });
  auto text = [&made](std::string t) {
    return [&made, t] {
      made.push_back("catalogue " + t);
      return t;
    };
  };
  writes.replace(dir.path() / "catalogue", text("a"));
  writes.run([&made] {
    made.push_back("task");
    return Status{};
  });
  writes.replace(dir.path() / "catalogue", text("b"));
  writes.replace(dir.path() / "catalogue", text("c"));
  release = true;
  writes.flush();
  EXPECT_EQ(made, (std::vector<std::string>{"catalogue a", "task", "catalogue c"}));
}

// The process-wide worker, running for one test and stopped (flushed) at its end, as the app quits.
struct RunningWorker {
  RunningWorker() { writeBehind().start(); }
  ~RunningWorker() { writeBehind().stop(); }
};

// Another connection's view of the file, as the next start would read it.
int storedInt(const std::filesystem::path& path, const char* key) { return Prefs::open(path).getInt(key, -1); }

void execSql(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Saves return before the disk is touched; the worker writes them in the order asked, between the
// catalogue's writes, and the stop at quit leaves every one on disk.
TEST(WriteBehind, PreferenceSavesGoBehindInOrderWithTheCatalogueAndSurviveTheQuit) {
  testing::TempDir dir;
  const auto db = dir.path() / "prefs.db";
  const auto catalogue = dir.path() / "memeData.json";
  std::vector<int> coinsSeen;  // the stored balance each catalogue text was made beside
  std::atomic<bool> release{false};  // outlives the worker, which may still read it as the block ends
  {
    RunningWorker worker;
    Prefs prefs = Prefs::open(db);
    writeBehind().run([&] {
      while (!release) std::this_thread::yield();
      return Status{};
    });
    auto text = [&](std::string t) {
      return [&coinsSeen, &db, t] {
        coinsSeen.push_back(storedInt(db, "COIN"));
        return t;
      };
    };
    writeBehind().replace(catalogue, text("marked"));
    prefs.setInt("COIN", 20);
    ASSERT_TRUE(prefs.save().ok());
    EXPECT_EQ(storedInt(db, "COIN"), -1) << "the save waits behind the held worker";
    writeBehind().replace(catalogue, text("hearted"));
    prefs.setInt("COIN", 10);
    ASSERT_TRUE(prefs.save().ok());
    release = true;
  }
  EXPECT_EQ(coinsSeen, (std::vector<int>{-1, 20}));
  EXPECT_EQ(files::readText(catalogue).valueOr(""), "hearted");
  EXPECT_EQ(storedInt(db, "COIN"), 10);
}

// A write the file refuses: it is reported as other lost writes are, its keys are pending again (a
// store emptied first rewrites every key, since later saves kept the rows it meant to remove), and
// the next save that works writes them.
TEST(WriteBehind, AFailedPreferenceWritePutsItsKeysBackAndIsReported) {
  testing::TempDir dir;
  const auto db = dir.path() / "prefs.db";
  std::vector<std::string> reported;
  useWriteFailureReporter([&reported](const std::string& error) { reported.push_back(error); });
  {
    RunningWorker worker;
    Prefs prefs = Prefs::open(db);
    prefs.setInt("OLD", 1);
    ASSERT_TRUE(prefs.save().ok());
    writeBehind().flush();
    execSql(db, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'COIN' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    prefs.deleteAll();
    prefs.setInt("COIN", 40);
    ASSERT_TRUE(prefs.save().ok()) << "the failure is heard of later";
    prefs.setInt("DAY1", 2);
    ASSERT_TRUE(prefs.save().ok());
    writeBehind().flush();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("refused"), std::string::npos) << reported[0];
    EXPECT_EQ(storedInt(db, "OLD"), 1) << "the refused transaction changed nothing";
    EXPECT_EQ(storedInt(db, "DAY1"), 2);

    execSql(db, "DROP TRIGGER refuse;");
    ASSERT_TRUE(prefs.save().ok());
  }
  useWriteFailureReporter({});
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(storedInt(db, "COIN"), 40) << "the refused key was written again";
  EXPECT_EQ(storedInt(db, "DAY1"), 2) << "a key saved after the refused clear is kept";
  EXPECT_EQ(storedInt(db, "OLD"), -1) << "the clear the refused save asked for happened";
}

}  // namespace
}  // namespace mb::store
