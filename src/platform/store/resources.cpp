/*
 * Turns resource paths without extension into files under the root, and keeps the loader
 * registered for each type. resolve() finds a single file and list() walks a folder; the queries
 * by type look up the type's kind first and then use these two. The mutex is held to copy the root
 * or the kind and released before the disk is touched.
 */
#include "platform/store/resources.h"

#include <algorithm>
#include <array>
#include <set>
#include <system_error>
#include <utility>

#include "platform/store/files.h"
#include "platform/store/log.h"

namespace mb::store {
namespace fs = std::filesystem;
namespace {

const std::vector<std::string_view>& extensionsOf(Kind kind) {
  static const std::array<std::vector<std::string_view>, 3> table = {{
      {".json", ".xml", ".txt"},
      {".png", ".jpg"},
      {".ogg", ".wav", ".mp3"},
  }};
  // Indexed by the enum's value, so the rows must stand in the order of Kind.
  return table[static_cast<std::size_t>(kind)];
}

// Resource paths are relative and stay inside the root.
bool isInsideRoot(const fs::path& relative) {
  if (relative.is_absolute()) return false;
  // Compares whole path parts: "a/../b" is refused although it would end inside, while "a..b"
  // passes.
  return std::none_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
}

}  // namespace

Resources::Resources() : root_(fs::path(MEMEBOARD_SOURCE_DIR) / "assets") {}

Resources::Resources(fs::path root) : root_(std::move(root)) {}

// The worker uses the members, so it has to end before they are destroyed.
Resources::~Resources() { stopWorker(); }

fs::path Resources::root() const {
  std::lock_guard lock(mutex_);
  return root_;
}

void Resources::setRoot(fs::path root) {
  std::lock_guard lock(mutex_);
  root_ = std::move(root);
  queued_.clear();  // they name the old root's files
  // Done under the same lock as the new root, so a load begun under the old one is not cached.
  clearLocked();
}

std::optional<fs::path> Resources::resolve(std::string_view path, Kind kind) const {
  if (path.empty() || !isInsideRoot(path)) return std::nullopt;
  fs::path base = root() / path;
  for (std::string_view extension : extensionsOf(kind)) {
    fs::path file = base;
    // Appended, not replaced: "v1.2" becomes "v1.2.png", where replacing would give "v1.png".
    file += extension;
    std::error_code ec;
    // The first extension that matches wins, and a file system error counts as no file instead of
    // throwing.
    if (fs::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
  std::optional<fs::path> file = resolve(path, Kind::Text);
  // A missing file gives none silently; one that is there but cannot be read is also logged.
  if (!file) return std::nullopt;
  Result<std::string> text = files::readText(*file);
  if (!text) {
    log::warning("cannot load resource " + std::string(path) + ": " + text.error());
    return std::nullopt;
  }
  return std::move(text).value();
}

std::vector<std::string> Resources::list(std::string_view folder, Kind kind) const {
  if (!isInsideRoot(folder)) return {};
  const fs::path top = root();
  const std::vector<std::string_view>& extensions = extensionsOf(kind);
  std::set<std::string> paths;  // one entry for "a" when both a.png and a.jpg are there
  std::error_code ec;
  // A missing folder sets ec at once and gives an empty list. A successful increment clears ec, so
  // an entry whose type cannot be read is skipped without ending the walk.
  for (fs::recursive_directory_iterator it(top / folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    fs::path relative = it->path().lexically_relative(top);
    std::string extension = relative.extension().string();
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
    paths.insert(relative.replace_extension().generic_string());
  }
  return {paths.begin(), paths.end()};
}

void Resources::setErasedLoader(std::type_index type, Kind kind, ErasedLoader loader) {
  std::lock_guard lock(mutex_);
  loaders_[type] = Registration{kind, std::move(loader)};
}

bool Resources::hasFile(std::type_index type, std::string_view path) const {
  std::optional<Kind> kind;
  {
    // Released before resolve(), which locks the same non-recursive mutex through root().
    std::lock_guard lock(mutex_);
    if (auto found = loaders_.find(type); found != loaders_.end()) kind = found->second.kind;
  }
  return kind && resolve(path, *kind);
}

std::vector<std::string> Resources::pathsUnder(std::type_index type, std::string_view folder) const {
  std::optional<Kind> kind;
  {
    std::lock_guard lock(mutex_);
    if (auto found = loaders_.find(type); found != loaders_.end()) kind = found->second.kind;
  }
  if (!kind) {
    log::warning("no loader for the type of resources under " + std::string(folder));
    return {};
  }
  return list(folder, *kind);
}

namespace {
Resources* g_installed = nullptr;
}  // namespace

Resources& resources() {
  if (g_installed) return *g_installed;
  static Resources instance;
  return instance;
}

// Returns the previous pointer, so a caller can put it back afterwards.
Resources* useResources(Resources* resources) { return std::exchange(g_installed, resources); }

}  // namespace mb::store
