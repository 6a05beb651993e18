#include "platform/store/prefs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/prefs_table.h"
#include "platform/store/write_behind.h"
#include "platform/store/write_failures.h"

namespace mb::store {
namespace fs = std::filesystem;

struct Prefs::Impl {
  fs::path path;
  bool persistent = false;
  std::unique_ptr<PrefsTable> table;  // null for an in-memory store, or when the file could not be used
  std::string tableError;
  PrefMap values;
  KeySet changed;  // keys set or deleted since the last save
  bool cleared = false;
  int behind = 0;  // saves queued on the write-behind worker and not yet heard back from

  // Waits for the queued saves, so none outlives the table it writes.
  void settle() {
    if (behind > 0) writeBehind().flush();
  }
  // A save that did not reach the disk: its keys are written again by the next save. One that emptied
  // the table first must then rewrite every key, since later saves kept the rows it meant to remove.
  void putBack(bool wasCleared, const KeySet& keys) {
    changed.insert(keys.begin(), keys.end());
    if (!wasCleared) return;
    cleared = true;
    for (const auto& entry : values) changed.insert(entry.first);
  }
};

namespace {

// The companions SQLite may keep next to the file; a hot journal must go where its database goes.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// "<name>.corrupt-20240501-130207", with "-2", "-3"... when that name is taken.
fs::path asideName(const fs::path& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path base = path;
  base += ".corrupt-";
  base += stamp;
  fs::path candidate = base;
  for (int n = 2; files::exists(candidate); ++n) {
    candidate = base;
    candidate += "-" + std::to_string(n);
  }
  return candidate;
}

Result<fs::path> moveAside(const fs::path& path) {
  fs::path aside = asideName(path);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    return Error{"cannot move it aside: " + std::error_code(errno, std::generic_category()).message()};
  }
  // Best effort: SQLite also ignores a journal that sits next to an empty file.
  for (const char* suffix : kCompanions) {
    fs::path companion = path.string() + suffix;
    if (files::exists(companion)) std::rename(companion.c_str(), (aside.string() + suffix).c_str());
  }
  return aside;
}

TableOpening openOrReplace(const fs::path& path) {
  if (path.has_parent_path()) {
    if (Status made = files::createDirectories(path.parent_path()); !made) log::error(made.error());
  }
  TableOpening opening = PrefsTable::open(path);
  if (opening.table || !opening.unusable) return opening;

  std::string line = "preference store " + path.string() + " is unusable (" + opening.error + "); ";
  Result<fs::path> aside = moveAside(path);
  if (!aside) {
    log::error(line + aside.error());
    return opening;
  }
  log::error(line + "moved aside to " + aside->filename().string() + ", starting a fresh store");
  return PrefsTable::open(path);
}

template <class T>
const T* find(const PrefMap& values, std::string_view key) {
  auto found = values.find(key);
  return found == values.end() ? nullptr : std::get_if<T>(&found->second);
}

void put(PrefMap& values, KeySet& changed, std::string_view key, PrefValue value) {
  auto found = values.find(key);
  if (found == values.end()) {
    values.emplace(std::string(key), std::move(value));
  } else {
    found->second = std::move(value);
  }
  if (changed.find(key) == changed.end()) changed.emplace(key);
}

Prefs*& installedPrefs() {
  static Prefs* store = nullptr;
  return store;
}

}  // namespace

Prefs::Prefs(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Prefs::Prefs(Prefs&&) noexcept = default;
Prefs& Prefs::operator=(Prefs&& other) noexcept {
  if (this != &other) {
    if (impl_) impl_->settle();
    impl_ = std::move(other.impl_);
  }
  return *this;
}
Prefs::~Prefs() {
  if (impl_) impl_->settle();
}

Prefs Prefs::open(const fs::path& path) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->persistent = true;
  TableOpening opening = openOrReplace(path);
  if (!opening.table) {
    impl->tableError = "preference store " + path.string() + " is not open: " + opening.error;
    log::error(impl->tableError + "; preferences stay in memory only");
  }
  // One bad row costs only itself: the next save deletes it, every other value is kept.
  for (const std::string& key : opening.droppedKeys) {
    log::error("preference store " + path.string() + ": the value of \"" + key +
               "\" is not of its kind; dropping that key");
    impl->changed.insert(key);
  }
  impl->table = std::move(opening.table);
  impl->values = std::move(opening.values);
  return Prefs(std::move(impl));
}

Prefs Prefs::inMemory() { return Prefs(std::make_unique<Impl>()); }

int Prefs::getInt(std::string_view key, int def) const {
  const int* value = find<int>(impl_->values, key);
  return value ? *value : def;
}

float Prefs::getFloat(std::string_view key, float def) const {
  const float* value = find<float>(impl_->values, key);
  return value ? *value : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
  const std::string* value = find<std::string>(impl_->values, key);
  return value ? *value : std::string(def);
}

void Prefs::setInt(std::string_view key, int value) { put(impl_->values, impl_->changed, key, value); }
void Prefs::setFloat(std::string_view key, float value) { put(impl_->values, impl_->changed, key, value); }
void Prefs::setString(std::string_view key, std::string_view value) {
  put(impl_->values, impl_->changed, key, std::string(value));
}

bool Prefs::hasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void Prefs::deleteKey(std::string_view key) {
  auto found = impl_->values.find(key);
  if (found == impl_->values.end()) return;
  impl_->values.erase(found);
  if (impl_->changed.find(key) == impl_->changed.end()) impl_->changed.emplace(key);
}

void Prefs::deleteAll() {
  impl_->values.clear();
  impl_->changed.clear();
  impl_->cleared = true;
}

Status Prefs::save() {
  Impl& s = *impl_;
  if (s.persistent && !s.table) {
    reportWriteFailure(s.tableError);
    return Error{s.tableError};
  }
  if (s.table && (s.cleared || !s.changed.empty()) && writeBehind().running()) {
    saveBehind();
    return {};
  }
  if (s.table && (s.cleared || !s.changed.empty())) {
    Status written = s.table->write(s.cleared, s.values, s.changed);
    if (!written) {
      log::error("cannot save preference store " + s.path.string() + ": " + written.error());
      reportWriteFailure(written.error());
      return written;
    }
  }
  s.changed.clear();
  s.cleared = false;
  return {};
}

// The changed values go to the worker as a copy, so the tap path never waits on SQLite; the worker runs
// them in order with every other write behind.
void Prefs::saveBehind() {
  Impl& s = *impl_;
  PrefMap values;
  for (const std::string& key : s.changed)
    if (auto found = s.values.find(key); found != s.values.end()) values.emplace(key, found->second);
  PrefsTable* table = s.table.get();
  ++s.behind;
  writeBehind().run(
      [table, cleared = s.cleared, values = std::move(values), changed = s.changed] {
        return table->write(cleared, values, changed);
      },
      [impl = impl_.get(), changed = s.changed, cleared = s.cleared](const Status& written) {
        --impl->behind;
        if (written) return;
        log::error("cannot save preference store " + impl->path.string() + ": " + written.error());
        impl->putBack(cleared, changed);
        reportWriteFailure(written.error());
      });
  s.changed.clear();
  s.cleared = false;
}

std::optional<std::string> Prefs::describe(std::string_view key) const {
  auto found = impl_->values.find(key);
  if (found == impl_->values.end()) return std::nullopt;
  if (const int* i = std::get_if<int>(&found->second)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&found->second)) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, *f).ptr;  // shortest text that reads back the same
    return std::string(text, end);
  }
  return std::get<std::string>(found->second);
}

const fs::path& Prefs::path() const { return impl_->path; }

Prefs& prefs() {
  if (Prefs* installed = installedPrefs()) return *installed;
  static Prefs fallback = Prefs::inMemory();
  return fallback;
}

Prefs* usePrefs(Prefs* store) { return std::exchange(installedPrefs(), store); }

}  // namespace mb::store
