/*
 * Tests the preference store, which keeps typed values in memory and writes them to an SQLite file
 * on save. Most tests follow one path: open a store in a block, change it, save, let it go out of
 * scope, then open the same file again and compare. Two tables of cases cover how types read back
 * and how damaged files are treated, and a third covers single bad rows. The damage is done behind
 * the store's back with plain file writes or SQL, and the log is read from a mark to see what was
 * reported. The remaining tests cover stores without a usable file and the process-wide store.
 */
#include "platform/store/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "platform/store/files.h"
#include "platform/store/log.h"
#include "support/testing.h"

namespace mb::store {
namespace {

namespace fs = std::filesystem;

TEST(Prefs, SavedValuesSurviveAReopen) {
  testing::TempDir dir;
  fs::path path = dir / "data" / "prefs.db";  // the folder is created on open
  {
    // The block ends this store before the file is opened again, so the reads below come from disk
    // and not from its memory.
    Prefs store = Prefs::open(path);
    store.setInt("COIN", 30);
    store.setFloat("TroasCache", 0.25f);
    store.setString("Version", "1.0.0");
    store.setString("empty", "");
    ASSERT_TRUE(store.save().ok());
  }
  Prefs store = Prefs::open(path);
  EXPECT_EQ(store.getInt("COIN"), 30);
  EXPECT_EQ(store.getFloat("TroasCache"), 0.25f);
  EXPECT_EQ(store.getString("Version"), "1.0.0");
  // An empty text is a stored value: the key exists and the read returns "" instead of the
  // default.
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_EQ(store.getString("empty", "default"), "");
}

// One row of the type table: a write to key "k" and what each typed read must then return.
struct TypeCase {
  // Becomes part of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  const char* name;
  std::function<void(Prefs&)> write;
  int asInt;
  float asFloat;
  std::string asString;
  // Empty means the key must be absent, which expectReads also uses as the expected answer of
  // hasKey.
  std::optional<std::string> described;
};

class PrefsTypes : public ::testing::TestWithParam<TypeCase> {};

// Every read names a default of -1 / -1.5 / "def", so a default is told apart from a stored value.
void expectReads(const Prefs& store, const TypeCase& c) {
  EXPECT_EQ(store.getInt("k", -1), c.asInt);
  EXPECT_EQ(store.getFloat("k", -1.5f), c.asFloat);
  EXPECT_EQ(store.getString("k", "def"), c.asString);
  EXPECT_EQ(store.hasKey("k"), c.described.has_value());
  EXPECT_EQ(store.describe("k"), c.described);
}

// Runs the same reads twice, on the unsaved store and on a reopened one, so a type that changes on
// its way through the file shows up as a difference between the two traces.
TEST_P(PrefsTypes, ReadsBeforeSaveAndAfterReopen) {
  const TypeCase& c = GetParam();
  testing::TempDir dir;
  {
    Prefs store = Prefs::open(dir / "prefs.db");
    c.write(store);
    SCOPED_TRACE("before save");
    expectReads(store, c);
    ASSERT_TRUE(store.save().ok());
  }
  SCOPED_TRACE("after reopen");
  expectReads(Prefs::open(dir / "prefs.db"), c);
}

// Reads do not convert: a key holds one type and the other two getters give their defaults, so the
// text "30" reads as int -1. The lowest int is spelled -2147483647 - 1 because 2147483648 does not
// fit an int before the minus applies. Floats are described by their shortest text, so 0.1f gives
// "0.1" and 2.f gives "2".
INSTANTIATE_TEST_SUITE_P(
    Table, PrefsTypes,
    ::testing::Values(
        TypeCase{"absent", [](Prefs&) {}, -1, -1.5f, "def", std::nullopt},
        TypeCase{"int", [](Prefs& p) { p.setInt("k", 30); }, 30, -1.5f, "def", "30"},
        TypeCase{"negative_int", [](Prefs& p) { p.setInt("k", -2147483647 - 1); }, -2147483647 - 1, -1.5f, "def",
                 "-2147483648"},
        TypeCase{"zero_int", [](Prefs& p) { p.setInt("k", 0); }, 0, -1.5f, "def", "0"},
        TypeCase{"float", [](Prefs& p) { p.setFloat("k", 0.5f); }, -1, 0.5f, "def", "0.5"},
        TypeCase{"float_shortest_text", [](Prefs& p) { p.setFloat("k", 0.1f); }, -1, 0.1f, "def", "0.1"},
        TypeCase{"text", [](Prefs& p) { p.setString("k", "hello"); }, -1, -1.5f, "hello", "hello"},
        TypeCase{"text_of_digits_is_no_int", [](Prefs& p) { p.setString("k", "30"); }, -1, -1.5f, "30", "30"},
        TypeCase{"int_replaced_by_text",
                 [](Prefs& p) {
                   // The later write replaces value and type together; an int left behind under
                   // the same key would still answer getInt with 5.
                   p.setInt("k", 5);
                   p.setString("k", "five");
                 },
                 -1, -1.5f, "five", "five"},
        TypeCase{"text_replaced_by_float",
                 [](Prefs& p) {
                   p.setString("k", "x");
                   p.setFloat("k", 2.f);
                 },
                 -1, 2.f, "def", "2"},
        TypeCase{"deleted",
                 [](Prefs& p) {
                   p.setInt("k", 5);
                   p.deleteKey("k");
                 },
                 -1, -1.5f, "def", std::nullopt},
        TypeCase{"deleted_then_set",
                 [](Prefs& p) {
                   // Deleting everything must not swallow a write that comes after it and before
                   // the next save.
                   p.deleteAll();
                   p.setInt("k", 7);
                 },
                 7, -1.5f, "def", "7"}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST(Prefs, DeleteAllRemovesSavedKeysAtTheNextSave) {
  testing::TempDir dir;
  {
    Prefs store = Prefs::open(dir / "prefs.db");
    for (int day = 1; day <= 7; ++day) store.setInt("DAY" + std::to_string(day), day);
    store.setString("Version", "0.9");
    ASSERT_TRUE(store.save().ok());
    // Marks the saved keys for removal while "Version" is written again before the save. Reads see
    // the removal at once, and the save has to delete the seven days yet keep the new "Version".
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("DAY1"));
    store.setString("Version", "1.0");
    ASSERT_TRUE(store.save().ok());
  }
  Prefs store = Prefs::open(dir / "prefs.db");
  for (int day = 1; day <= 7; ++day) EXPECT_FALSE(store.hasKey("DAY" + std::to_string(day))) << day;
  EXPECT_EQ(store.getString("Version"), "1.0");
}

TEST(Prefs, DeleteKeyReachesDiskAtSave) {
  testing::TempDir dir;
  {
    Prefs store = Prefs::open(dir / "prefs.db");
    store.setInt("a", 1);
    store.setInt("b", 2);
    ASSERT_TRUE(store.save().ok());
    // The key is already on disk, so dropping it from memory is not enough: the second save must
    // delete its row, or "a" would return on reopening.
    store.deleteKey("a");
    ASSERT_TRUE(store.save().ok());
  }
  Prefs store = Prefs::open(dir / "prefs.db");
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_EQ(store.getInt("b"), 2);
}

// Going out of scope does not save. The file still has COIN at 30, and neither the later 20 nor
// the deletion reaches it.
TEST(Prefs, UnsavedWritesAreLostOnReopen) {
  testing::TempDir dir;
  {
    Prefs store = Prefs::open(dir / "prefs.db");
    store.setInt("COIN", 30);
    ASSERT_TRUE(store.save().ok());
    store.setInt("COIN", 20);
    store.setInt("FIRSTGAME", 1);
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("COIN"));  // reads see the unsaved state
  }
  Prefs store = Prefs::open(dir / "prefs.db");
  EXPECT_EQ(store.getInt("COIN"), 30);
  EXPECT_FALSE(store.hasKey("FIRSTGAME"));
}

TEST(Prefs, InMemoryStoreSavesWithoutAFile) {
  Prefs store = Prefs::inMemory();
  store.setInt("COIN", 30);
  // With no file behind the store, saving still counts as success, so callers can treat both kinds
  // alike.
  EXPECT_TRUE(store.save().ok());
  EXPECT_EQ(store.getInt("COIN"), 30);
  EXPECT_TRUE(store.path().empty());
}

TEST(Prefs, ProcessWideStoreIsTheOneInstalledElseTheFallback) {
  Prefs& fallback = prefs();
  EXPECT_TRUE(fallback.path().empty()) << "the fallback keeps nothing on disk";
  Prefs own = Prefs::inMemory();
  // Returns the store installed before, and null here, so the test relies on no earlier test
  // leaving one installed.
  EXPECT_EQ(usePrefs(&own), nullptr);
  EXPECT_EQ(&prefs(), &own);
  prefs().setInt("COIN", 12);
  EXPECT_EQ(own.getInt("COIN"), 12);
  // The process-wide store is held by address, so it has to be taken out before the local one goes
  // out of scope.
  EXPECT_EQ(usePrefs(nullptr), &own);
  EXPECT_EQ(&prefs(), &fallback);
  // The write of 12 went to the installed store alone, and the fallback is the same object as
  // before.
  EXPECT_FALSE(prefs().hasKey("COIN"));
}

// Runs SQL on the file directly, to produce contents the store's own methods would not write.
// SQLite creates the file if it is absent, which the foreign table case relies on. Callers let
// their store go out of scope first.
void writeSqlite(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct CorruptCase {
  const char* name;
  // Gets a path in an empty folder and must leave something there, since the test checks that the
  // path exists before opening the store.
  std::function<void(const fs::path&)> damage;
};

class PrefsCorrupt : public ::testing::TestWithParam<CorruptCase> {};

// Matches by name only, so a folder moved aside counts as well as a file.
std::vector<fs::path> asideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) found.push_back(entry.path());
  }
  return found;
}

// An unusable file must not stop the program or be lost: it is renamed, an empty store takes its
// place, and that store must work through a save and a reopen.
TEST_P(PrefsCorrupt, FileIsMovedAsideAndAFreshStoreStarts) {
  testing::TempDir dir;
  fs::path path = dir / "prefs.db";
  GetParam().damage(path);
  ASSERT_TRUE(fs::exists(path));
  // A folder has no file size to compare, so 0 stands for it and skips the size check below.
  std::uintmax_t damagedSize = fs::is_regular_file(path) ? fs::file_size(path) : 0;
  std::size_t mark = log::lineCount();

  {
    Prefs store = Prefs::open(path);
    EXPECT_FALSE(store.hasKey("COIN"));
    store.setInt("COIN", 30);
    ASSERT_TRUE(store.save().ok());
  }
  EXPECT_EQ(Prefs::open(path).getInt("COIN"), 30);

  std::vector<fs::path> aside = asideFiles(dir.path());
  // Exactly one, although the path was opened twice: the second open has to accept the fresh file
  // and not move that aside too.
  ASSERT_EQ(aside.size(), 1u);
  if (damagedSize > 0) {
    EXPECT_EQ(fs::file_size(aside[0]), damagedSize);
  }
  std::vector<std::string> lines = log::linesSince(mark);
  ASSERT_FALSE(lines.empty());
  // The first line logged must be the error, and it names both the original path and the new name,
  // so a user can find the old data.
  EXPECT_TRUE(lines[0].starts_with("[error] ")) << lines[0];
  EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(aside[0].filename().string()), std::string::npos) << lines[0];
}

// The cases go from plainly foreign bytes to files SQLite itself would open. Together they need
// checks of the header, the tables, the schema version and the page contents, and of whether the
// path is a file at all.
INSTANTIATE_TEST_SUITE_P(
    Table, PrefsCorrupt,
    ::testing::Values(
        CorruptCase{"not_a_database",
                    [](const fs::path& p) {
                      ASSERT_TRUE(files::writeText(p, std::string(5000, 'x') + "garbage").ok());
                    }},
        CorruptCase{"other_schema",
                    [](const fs::path& p) { writeSqlite(p, "CREATE TABLE settings(name TEXT, value TEXT);"); }},
        CorruptCase{"newer_schema_version",
                    [](const fs::path& p) {
                      { ASSERT_TRUE(Prefs::open(p).save().ok()); }
                      // The store made this file itself a moment ago, so the changed version
                      // number is the only ground for refusing it.
                      writeSqlite(p, "PRAGMA user_version=2;");
                    }},
        CorruptCase{"damaged_pages",
                    [](const fs::path& p) {
                      {
                        Prefs store = Prefs::open(p);
                        // 2000 texts of 40 characters are 80000 bytes of values alone, which
                        // spreads the data over many pages behind the first.
                        for (int i = 0; i < 2000; ++i) store.setString("key" + std::to_string(i), std::string(40, 'v'));
                        ASSERT_TRUE(store.save().ok());
                      }
                      Result<files::Bytes> bytes = files::readBytes(p);
                      ASSERT_TRUE(bytes.ok());
                      // Scribble over everything past the first page, which keeps the header readable.
                      for (std::size_t i = 4096; i < bytes->size(); ++i) (*bytes)[i] = static_cast<std::uint8_t>(i * 7);
                      ASSERT_TRUE(files::writeBytes(p, *bytes).ok());
                    }},
        CorruptCase{"a_folder_in_its_place", [](const fs::path& p) { fs::create_directories(p / "inside"); }}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

// Each row is one bad value beside two good keys; only the bad key is lost, and only it is logged.
class PrefsBadRow : public ::testing::TestWithParam<const char*> {};

TEST_P(PrefsBadRow, IsDroppedAndTheRestKept) {
  testing::TempDir dir;
  fs::path path = dir / "prefs.db";
  {
    Prefs store = Prefs::open(path);
    store.setInt("COIN", 30);
    store.setString("Version", "1.0.0");
    ASSERT_TRUE(store.save().ok());
  }
  // Done while no store is open, so the bad row is in the file when the next open loads it.
  writeSqlite(path, GetParam());
  std::size_t mark = log::lineCount();
  {
    Prefs store = Prefs::open(path);
    EXPECT_EQ(store.getInt("COIN"), 30);
    EXPECT_EQ(store.getString("Version"), "1.0.0");
    EXPECT_FALSE(store.hasKey("BAD"));
    // Nothing was set since opening, yet this save still has work to do: it must remove the
    // dropped row from the file.
    ASSERT_TRUE(store.save().ok());
  }
  // One bad row is no reason to give up the whole file, so nothing may have been moved aside.
  EXPECT_TRUE(asideFiles(dir.path()).empty());
  std::vector<std::string> lines = log::linesSince(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("[error] ")) << lines[0];
  EXPECT_NE(lines[0].find("\"BAD\""), std::string::npos) << lines[0];
  // The save deleted the row, so the next open is quiet.
  mark = log::lineCount();
  EXPECT_EQ(Prefs::open(path).getInt("COIN"), 30);
  EXPECT_TRUE(log::linesSince(mark).empty());
}

// The rows use the key BAD, which the test itself never sets. 99999999999 is a proper number but
// larger than 2147483647, the highest int, so a loader has to check the range as well as the kind
// of value.
INSTANTIATE_TEST_SUITE_P(Table, PrefsBadRow,
                         ::testing::Values("INSERT INTO prefs VALUES('BAD', 0, 'thirty');",
                                           "INSERT INTO prefs VALUES('BAD', 2, 42);",
                                           "INSERT INTO prefs VALUES('BAD', 1, 'half');",
                                           "INSERT INTO prefs VALUES('BAD', 0, 99999999999);",
                                           "INSERT INTO prefs VALUES('BAD', 7, 1);"));

// Opening does not fail outright: the caller gets a store that works in memory, and the loss shows
// in the log and in the result of the save.
TEST(Prefs, StoreThatCannotBeCreatedWorksInMemoryAndSaveSaysSo) {
  testing::TempDir dir;
  ASSERT_TRUE(files::writeText(dir / "file", "x").ok());
  std::size_t mark = log::lineCount();
  Prefs store = Prefs::open(dir / "file" / "prefs.db");  // a file where the folder should be
  store.setInt("COIN", 30);
  EXPECT_EQ(store.getInt("COIN"), 30);
  Status saved = store.save();
  EXPECT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("prefs.db"), std::string::npos) << saved.error();
  std::vector<std::string> lines = log::linesSince(mark);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("[error] ")) << lines.back();
}

TEST(Prefs, FailedSaveIsReportedAndKeepsTheChangesInMemory) {
  testing::TempDir dir;
  fs::path folder = dir / "data";
  Prefs store = Prefs::open(folder / "prefs.db");
  store.setInt("COIN", 30);
  // The store is already open, so the failure can only come up at save time and not on opening.
  fs::remove_all(folder);  // the journal can no longer be created
  std::size_t mark = log::lineCount();
  Status saved = store.save();
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(store.getInt("COIN"), 30);
  std::vector<std::string> lines = log::linesSince(mark);
  // One failure gives one line, which holds the same reason as the returned status.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("[error] cannot save preference store")) << lines[0];
  EXPECT_NE(lines[0].find(saved.error()), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace mb::store
