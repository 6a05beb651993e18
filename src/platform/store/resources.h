// Built-in resources: the files under one root folder (assets/), loaded by a path without extension
// such as "Sound/icons_applepay" or "table/Text".
//
// Typed loads go through a loader registered per type and are cached: loading a path again gives the
// same handle until clearCache(). Loaders for pictures and clips live in other modules; the app
// registers them at start.
//
// Threading: thread-safe. A loader runs without the lock held, so it may load other resources; when two
// threads load one path at once, both get the handle that reached the cache first.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace mb::store {

// What a resource is; each kind has its file extensions, tried in this order:
// Text .json .xml .txt; Picture .png .jpg; Clip .ogg .wav .mp3.
enum class Kind { Text, Picture, Clip };

class Resources {
 public:
  // Root MEMEBOARD_SOURCE_DIR "/assets".
  Resources();
  explicit Resources(std::filesystem::path root);

  std::filesystem::path root() const;
  // Also empties the cache: handles from the old root stay valid but are no longer shared.
  void setRoot(std::filesystem::path root);

  // The file for a path without extension; none when no file of that kind is there, or when the path
  // is absolute or climbs out of the root with "..".
  std::optional<std::filesystem::path> resolve(std::string_view path, Kind kind) const;

  // The whole text of a Text resource; none when missing or unreadable. Not cached.
  std::optional<std::string> loadText(std::string_view path) const;

  template <class T>
  using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path&)>;

  // Registers how T is loaded and from which kind of file; replaces an earlier loader for T.
  template <class T>
  void setLoader(Kind kind, Loader<T> loader) {
    setErasedLoader(typeid(T), kind, [loader = std::move(loader)](const std::filesystem::path& file) {
      return std::shared_ptr<void>(loader(file));
    });
  }

  // The resource at path as a T; null when it is missing, its loader fails or T has no loader.
  template <class T>
  std::shared_ptr<T> load(std::string_view path) {
    return std::static_pointer_cast<T>(loadErased(typeid(T), path));
  }

  // Every resource of T's kind under folder and its subfolders ("" for all), sorted by path. Files that
  // fail to load are left out.
  template <class T>
  std::vector<std::shared_ptr<T>> loadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> loaded;
    for (const std::string& path : pathsUnder(typeid(T), folder)) {
      if (auto item = load<T>(path)) loaded.push_back(std::move(item));
    }
    return loaded;
  }

  // Paths without extension of every resource of a kind under folder, sorted.
  std::vector<std::string> list(std::string_view folder, Kind kind) const;

  void clearCache();

 private:
  using ErasedLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&)>;
  struct Registration {
    Kind kind = Kind::Text;
    ErasedLoader loader;
  };

  void setErasedLoader(std::type_index type, Kind kind, ErasedLoader loader);
  std::shared_ptr<void> loadErased(std::type_index type, std::string_view path);
  std::vector<std::string> pathsUnder(std::type_index type, std::string_view folder) const;

  mutable std::mutex mutex_;
  std::filesystem::path root_;
  std::map<std::type_index, Registration> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};

// The process-wide resources: the ones installed with useResources (not owned; core's service scope
// installs them), else the process's own, over the built-in folder. Returns the ones it replaced; null
// goes back to the process's own.
Resources& resources();
Resources* useResources(Resources* resources);

}  // namespace mb::store
