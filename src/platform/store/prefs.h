// The preference store: a persistent key-value store of ints, floats and texts on SQLite.
//
// Reads and writes work on the in-memory state; save() writes every change since the last save to disk
// in one transaction, so a crash loses only unsaved changes and never the file. A file that cannot be
// opened or is not a store is moved aside as "<name>.corrupt-<timestamp>" (with an error log line) and a
// fresh store starts in its place. A row whose value is not of its kind is dropped (an error log line
// names its key) and the rest of the store is kept.
//
// Threading: a Prefs object is used from one thread at a time (the main thread in the app); its writes
// behind run on the write-behind worker.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/result.h"

namespace mb::store {

class Prefs {
 public:
  // Opens or creates the store file (and its folder). Never fails: when even a fresh file cannot be
  // created the store keeps working in memory and save() reports the error.
  static Prefs open(const std::filesystem::path& path);
  // A store with no file; save() succeeds and keeps nothing.
  static Prefs inMemory();

  Prefs(Prefs&&) noexcept;
  Prefs& operator=(Prefs&&) noexcept;
  ~Prefs();

  // A key holds one value of one type; reading it as another type gives the default.
  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0.f) const;
  std::string getString(std::string_view key, std::string_view def = "") const;

  // Setting a key replaces its value, whatever type it had.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes the changes since the last save. A failure is logged and reported (store::reportWriteFailure),
  // and the changes stay pending for the next save. While store::writeBehind() runs its worker, the
  // changes are copied and written there, in order with the other writes behind, and this returns at
  // once; a failure is then heard of at the worker's next delivery (the keys are pending again). A store
  // waits for its queued writes before it goes.
  Status save();

  // The value as text, for automation: "30", "0.5", or the text itself; none when the key is absent.
  std::optional<std::string> describe(std::string_view key) const;

  // The store's file; empty for an in-memory store.
  const std::filesystem::path& path() const;

 private:
  struct Impl;
  explicit Prefs(std::unique_ptr<Impl> impl);
  void saveBehind();
  std::unique_ptr<Impl> impl_;
};

// The process-wide store: the one installed with usePrefs (the app installs its stores with core's
// service scope), else the process's fallback, an in-memory store. usePrefs does not take ownership and
// returns the store it replaced; null goes back to the fallback.
Prefs& prefs();
Prefs* usePrefs(Prefs* store);

}  // namespace mb::store
