/*
 * Loads a whole SQLite table of keyed values into memory at open, then writes changed keys back in
 * single transactions. Opening connects, sets the journal up, creates or recognises the schema,
 * checks the file for damage, reads the rows and prepares the two statements that later writes
 * reuse. A failed opening leaves the table null and says whether the file itself is at fault or
 * the trouble may pass. Errors take their text and code from the connection, so they are read
 * before another call on it.
 */
#include "platform/store/prefs_table.h"

#include <limits>
#include <optional>
#include <type_traits>
#include <sqlite3.h>

namespace mb::store {
namespace {

// "MMBP" in the file header tells our store apart from any other SQLite file.
constexpr int kApplicationId = 0x4D4D4250;
// Stored in the file at creation and compared for equality at open, with no upgrade step: raising
// it makes open() turn down every file written before.
constexpr int kSchemaVersion = 1;

// The kind column holds PrefValue's index.
enum ValueKind { kInt = 0, kFloat = 1, kText = 2 };
// writeKey() stores the variant's index and readValue() switches on these numbers, so reordering
// the variant would change the meaning of rows already on disk.
static_assert(std::variant_size_v<PrefValue> == 3 && std::is_same_v<std::variant_alternative_t<kInt, PrefValue>, int> &&
              std::is_same_v<std::variant_alternative_t<kFloat, PrefValue>, float> &&
              std::is_same_v<std::variant_alternative_t<kText, PrefValue>, std::string>);

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Busy and out-of-memory are passing states of a good file; everything else means the file is unusable.
bool isUnusable(int code) {
  // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY.
  int primary = code & 0xff;
  return primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM;
}

// A statement for one use. code holds the result of the latest prepare or step, which lets a
// caller tell the end of the rows from an error after step() returns false.
struct Query {
  Statement statement;
  int code = SQLITE_OK;

  Query(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    statement.reset(raw);
  }
  bool prepared() const { return code == SQLITE_OK; }
  // True while a row is there.
  bool step() {
    code = sqlite3_step(statement.get());
    return code == SQLITE_ROW;
  }
  bool firstRow() { return prepared() && step(); }
  int intAt(int column) const { return sqlite3_column_int(statement.get(), column); }
  std::string textAt(int column) const {
    // The text is fetched before its length, because fetching may convert the value and the byte
    // count must be that of the converted text. The explicit length keeps embedded NULs.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), column))) : "";
  }
};

// Expects the columns key, kind, value in that order. An empty result makes open() list the key as
// dropped.
std::optional<PrefValue> readValue(sqlite3_stmt* row) {
  // Read before any column getter touches the value, since the type is undefined after a
  // conversion.
  int type = sqlite3_column_type(row, 2);
  switch (sqlite3_column_int(row, 1)) {
    case kInt: {
      if (type != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(row, 2);
      // SQLite integers have 64 bits: 2147483648 is one past the int range, so its row is dropped
      // instead of wrapping.
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
      return PrefValue(static_cast<int>(v));
    }
    case kFloat:
      // SQLite stores a NaN as NULL.
      if (type == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
      // A whole number stored as an integer is accepted too: 3 reads as 3.0f.
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
      return PrefValue(static_cast<float>(sqlite3_column_double(row, 2)));
    case kText: {
      if (type != SQLITE_TEXT) return std::nullopt;
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
      return PrefValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
    }
  }
  // A kind outside the enum, such as 3, drops the row.
  return std::nullopt;
}

}  // namespace

PrefsTable::PrefsTable(sqlite3* db) : db_(db) {}

PrefsTable::~PrefsTable() {
  // Both are null when opening stopped before prepare(), and finalizing null does nothing.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_close_v2(db_);
}

Error PrefsTable::lastError(std::string_view what) const {
  std::string text(what);
  text += ": ";
  text += sqlite3_errmsg(db_);
  return Error{std::move(text)};
}

Status PrefsTable::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return lastError(sql);
  return {};
}

TableOpening PrefsTable::open(const std::filesystem::path& path) {
  TableOpening result;
  sqlite3* db = nullptr;
  // SQLite usually hands out a connection even when opening fails, and it must still be closed; so
  // the table takes it before the code is checked.
  int openCode = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<PrefsTable> table(new PrefsTable(db));  // closes db on every way out
  auto fail = [&](std::string error) {
    result.error = std::move(error);
    // Codes that are not errors count as unusable as well. That is how a foreign or damaged file
    // gets the flag, although the SQLite calls that examined it succeeded.
    result.unusable = isUnusable(db ? sqlite3_extended_errcode(db) : openCode);
    return std::move(result);
  };
  if (openCode != SQLITE_OK) return fail(db ? sqlite3_errmsg(db) : sqlite3_errstr(openCode));
  sqlite3_busy_timeout(db, 2000);

  // Write-ahead log with synchronous NORMAL: a commit is one append with no flush, so a save costs
  // little on the main thread; a commit survives the app crashing (the log is in the system's cache)
  // and a half-written one is dropped at the next open. Only a power cut can lose the last commits,
  // never the store's consistency.
  if (!Query(db, "PRAGMA journal_mode=WAL").firstRow()) return fail(sqlite3_errmsg(db));
  // This setting belongs to the connection, not the file, so it is made at every open.
  if (Status s = table->exec("PRAGMA synchronous=NORMAL"); !s) return fail(s.error());

  Query objects(db, "SELECT count(*) FROM sqlite_schema");
  if (!objects.firstRow()) return fail(sqlite3_errmsg(db));
  if (objects.intAt(0) == 0) {
    // One transaction covers the table and both header numbers, so a crash midway leaves an empty
    // database that the next open sets up again. The value column has no declared type, so SQLite
    // keeps the type that was bound.
    Status created = table->exec(
        ("BEGIN IMMEDIATE;"
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
         "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
         "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
         "COMMIT;").c_str());
    if (!created) return fail(created.error());
  } else {
    // Both read 0 in a database that did not set them, which turns away other programs' files.
    Query appId(db, "PRAGMA application_id");
    Query version(db, "PRAGMA user_version");
    if (!appId.firstRow() || !version.firstRow()) return fail(sqlite3_errmsg(db));
    if (appId.intAt(0) != kApplicationId || version.intAt(0) != kSchemaVersion) return fail("not a preference store");
  }

  Query check(db, "PRAGMA quick_check");
  if (!check.firstRow()) return fail(sqlite3_errmsg(db));
  if (std::string verdict = check.textAt(0); verdict != "ok") return fail("damaged: " + verdict);

  Query rows(db, "SELECT key, kind, value FROM prefs");
  if (!rows.prepared()) return fail(sqlite3_errmsg(db));
  while (rows.step()) {
    std::optional<PrefValue> value = readValue(rows.statement.get());
    if (value)
      result.values.emplace(rows.textAt(0), std::move(*value));
    else
      result.droppedKeys.push_back(rows.textAt(0));
  }
  // The loop also ends on an error, and a partial read must not pass for the whole store.
  if (rows.code != SQLITE_DONE) return fail(sqlite3_errmsg(db));

  if (Status s = table->prepare(); !s) return fail(s.error());
  result.table = std::move(table);
  return result;
}

Status PrefsTable::prepare() {
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &upsert_,
                         nullptr) != SQLITE_OK)
    return lastError("prepare");
  if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK)
    return lastError("prepare");
  return {};
}

Status PrefsTable::writeKey(const std::string& key, const PrefValue* value) {
  sqlite3_stmt* statement = value ? upsert_ : erase_;
  // A statement that has been stepped takes new bindings only after a reset.
  sqlite3_reset(statement);
  // SQLITE_STATIC makes no copy: the caller's strings must stay unchanged until the bindings are
  // cleared below.
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (value) {
    sqlite3_bind_int(statement, 2, static_cast<int>(value->index()));
    if (const int* i = std::get_if<int>(value)) sqlite3_bind_int(statement, 3, *i);
    if (const float* f = std::get_if<float>(value)) sqlite3_bind_double(statement, 3, *f);
    if (const std::string* s = std::get_if<std::string>(value))
      sqlite3_bind_text(statement, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
  }
  int code = sqlite3_step(statement);
  sqlite3_clear_bindings(statement);
  if (code != SQLITE_DONE) return lastError("write key \"" + key + "\"");
  return {};
}

Status PrefsTable::write(bool clearFirst, const PrefMap& values, const KeySet& changed) {
  // The write-ahead log stays open, so a commit after the file was deleted or moved would "succeed"
  // into a file nobody reads again.
  int moved = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
    return Error{"the store's file was moved or deleted"};
  // Takes the write lock at once, so a wait for another connection happens before anything is
  // changed.
  Status status = exec("BEGIN IMMEDIATE");
  if (status && clearFirst) status = exec("DELETE FROM prefs");
  for (auto key = changed.begin(); status && key != changed.end(); ++key) {
    auto found = values.find(*key);
    // With changed {a, b} and values {a: 1}, a is written and b deleted.
    status = writeKey(*key, found == values.end() ? nullptr : &found->second);
  }
  if (status) status = exec("COMMIT");
  // SQLite ends the transaction by itself on some errors, and a failed BEGIN opens none;
  // autocommit is then on and there is nothing to roll back. The direct call keeps the first error
  // in status.
  if (!status && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return status;
}

}  // namespace mb::store
