// Internal to Prefs: the SQLite file that holds the preference store's saved state.
// Threading: one thread at a time, like the Prefs that owns it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/store/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace mb::store {

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;
using KeySet = std::set<std::string, std::less<>>;

class PrefsTable;

struct TableOpening {
  std::unique_ptr<PrefsTable> table;  // null when the file could not be used
  PrefMap values;                     // everything the file holds that reads as its kind
  std::vector<std::string> droppedKeys;  // rows whose value is not of their kind: left out
  std::string error;
  bool unusable = false;  // corrupt, not a store, or cannot be opened: worth moving aside
};

class PrefsTable {
 public:
  // Opens or creates the file at path; an empty or new file gets the schema.
  static TableOpening open(const std::filesystem::path& path);
  ~PrefsTable();
  PrefsTable(const PrefsTable&) = delete;
  PrefsTable& operator=(const PrefsTable&) = delete;

  // One transaction: empties the table first when clearFirst, then writes each key of changed from
  // values, or deletes it when values no longer holds it.
  Status write(bool clearFirst, const PrefMap& values, const KeySet& changed);

 private:
  explicit PrefsTable(sqlite3* db);
  Status prepare();
  Status exec(const char* sql);
  Status writeKey(const std::string& key, const PrefValue* value);
  Error lastError(std::string_view what) const;

  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
};

}  // namespace mb::store
