// Built-in resources: the files under one root folder (assets/), loaded by a path without extension
// such as "Sound/icons_applepay" or "table/Text".
//
// Typed loads go through a loader registered per type and are cached: loading a path again gives the
// same handle while it stays cached. Loaders for pictures and clips live in other modules; the app
// registers them at start. A type may have a bound in bytes: past it the least recently used of its
// resources leave the cache (a handle held elsewhere stays valid; only the cache's reference goes).
// Pinned resources stay cached whatever the bound. Loads can be queued for a worker thread (prefetch),
// so a later load finds the resource ready.
//
// Threading: thread-safe. A loader runs without the lock held, so it may load other resources; a load
// of a path that another thread is loading waits for that load and gets its handle (one decode).
// Prefetched types need a loader that may run on the worker; stopWorker() before what a loader uses goes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

namespace mb::store {

// What a resource is; each kind has its file extensions, tried in this order:
// Text .json .xml .txt; Picture .png .jpg; Clip .ogg .wav .mp3.
enum class Kind { Text, Picture, Clip };

class Resources;

// Where a prefetch joins the worker's queue: First goes ahead of what was queued before (what is needed
// now), Last behind it all (what may be needed later, such as the next page).
enum class Turn { First, Last };

// A resource that loads when first used: its file is known to be there, its contents are not read yet.
// Empty (false) when there was no such file.
template <class T>
class Lazy {
 public:
  Lazy() = default;
  explicit operator bool() const { return owner_ != nullptr; }
  const std::string& path() const { return path_; }
  // Loads now unless cached (or waits for the load running elsewhere); null when it fails.
  std::shared_ptr<T> get() const;
  // Queues the load on the resources' worker.
  void prefetch(Turn turn = Turn::First) const;
  bool ready() const;

 private:
  friend class Resources;
  Lazy(Resources* owner, std::string path) : owner_(owner), path_(std::move(path)) {}
  Resources* owner_ = nullptr;
  std::string path_;
};

class Resources {
 public:
  // Queued prefetches past this many drop the last in the queue: the oldest, or those for later.
  static constexpr std::size_t kMaxQueuedPrefetches = 48;

  // Root MEMEBOARD_SOURCE_DIR "/assets".
  Resources();
  explicit Resources(std::filesystem::path root);
  // Stops the worker (a queued prefetch is dropped, a running one finishes first).
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  std::filesystem::path root() const;
  // Also empties the cache and drops the queued prefetches: handles from the old root stay valid but are
  // no longer shared.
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

  // Bounds the cached resources of T to `bytes` as sizeOf counts them; 0 lifts the bound. Cached ones
  // of T that are not pinned leave the cache.
  template <class T>
  void setBound(std::size_t bytes, std::function<std::size_t(const T&)> sizeOf) {
    setErasedBound(typeid(T), bytes, [sizeOf = std::move(sizeOf)](const void* item) {
      return sizeOf(*static_cast<const T*>(item));
    });
  }

  // The resource at path as a T; null when it is missing, its loader fails or T has no loader.
  template <class T>
  std::shared_ptr<T> load(std::string_view path) {
    return std::static_pointer_cast<T>(loadErased(typeid(T), path, false));
  }
  // As load, and it stays cached whatever the bound: for what must always be ready.
  template <class T>
  std::shared_ptr<T> loadPinned(std::string_view path) {
    return std::static_pointer_cast<T>(loadErased(typeid(T), path, true));
  }
  // A handle that loads path when used; empty when no file of T's kind is there or T has no loader.
  template <class T>
  Lazy<T> lazy(std::string_view path) {
    return hasFile(typeid(T), path) ? Lazy<T>(this, std::string(path)) : Lazy<T>();
  }
  // Queues a load of path on the worker, ahead of those queued before or (Last) behind them. Nothing
  // happens when it is cached or loading already; one queued again moves to its new turn.
  template <class T>
  void prefetch(std::string_view path, Turn turn = Turn::First) {
    prefetchErased(typeid(T), path, turn);
  }
  // Queues other work ahead of its use (a picture's decode, say) in the same queue; a task queued again
  // under the same name moves to its new turn, once.
  void prefetchTask(std::string_view name, std::function<void()> task, Turn turn = Turn::First);
  // Blocks until the worker has nothing queued or running.
  void waitForPrefetches();
  // Drops the queued prefetches and ends the worker once its running load is done; a later prefetch
  // starts it again.
  void stopWorker();

  // Loads waiting for the same path's load on another thread.
  std::size_t waitingLoads() const;

  template <class T>
  bool isCached(std::string_view path) const {
    return isCachedErased(typeid(T), path);
  }
  // The bytes the cache holds of T's bounded (not pinned) resources.
  template <class T>
  std::size_t cachedBytes() const {
    return cachedBytesErased(typeid(T));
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

  // Pinned resources leave it too; the paths stay pinned for their next load.
  void clearCache();

 private:
  using ErasedLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&)>;
  using Key = std::pair<std::type_index, std::string>;
  struct Registration {
    Kind kind = Kind::Text;
    ErasedLoader loader;
  };
  struct Bound {
    std::size_t limit = 0;
    std::function<std::size_t(const void*)> sizeOf;
    std::size_t bytes = 0;
    std::list<Key> recent;  // most recently used first
  };
  struct Entry {
    std::shared_ptr<void> item;
    std::size_t bytes = 0;
    std::optional<std::list<Key>::iterator> inRecent;  // none: pinned or unbounded
  };
  // A load in progress; the threads that ask for the same path meanwhile wait for its result.
  struct Flight {
    bool done = false;
    int waiting = 0;
    std::shared_ptr<void> item;
  };
  // A prefetch of key, or, for a task, the task under its name.
  struct Queued {
    Key key;
    std::function<void()> task;
  };
  struct Task {};  // the type of a task's key

  void setErasedLoader(std::type_index type, Kind kind, ErasedLoader loader);
  void setErasedBound(std::type_index type, std::size_t bytes, std::function<std::size_t(const void*)> sizeOf);
  std::shared_ptr<void> loadErased(std::type_index type, std::string_view path, bool pinned);
  std::shared_ptr<void> runLoad(std::unique_lock<std::mutex>& lock, const Key& key, const Registration& loader);
  void insertLocked(const Key& key, std::shared_ptr<void> item, std::vector<std::shared_ptr<void>>& dropped);
  void touchLocked(Entry& entry, const Key& key);
  void pinLocked(const Key& key);
  void clearLocked();
  void dropLocked(std::map<Key, Entry>::iterator entry, std::vector<std::shared_ptr<void>>& dropped);
  void prefetchErased(std::type_index type, std::string_view path, Turn turn);
  void queueLocked(Queued queued, Turn turn);
  void workLoop(unsigned run);
  bool hasFile(std::type_index type, std::string_view path) const;
  bool isCachedErased(std::type_index type, std::string_view path) const;
  std::size_t cachedBytesErased(std::type_index type) const;
  std::vector<std::string> pathsUnder(std::type_index type, std::string_view folder) const;

  mutable std::mutex mutex_;
  std::filesystem::path root_;
  std::map<std::type_index, Registration> loaders_;
  std::map<std::type_index, Bound> bounds_;
  std::map<Key, Entry> cache_;
  std::set<Key> pinned_;
  std::map<Key, std::shared_ptr<Flight>> flights_;
  std::condition_variable landed_;  // a flight ended
  unsigned generation_ = 0;         // clearCache and setRoot count up; older loads are not cached
  std::deque<Queued> queued_;       // newest first
  int working_ = 0;                 // loads the worker runs now
  unsigned workerRun_ = 0;          // a worker ends when this moves past the number it started with
  std::condition_variable workChanged_;
  std::thread worker_;
};

template <class T>
std::shared_ptr<T> Lazy<T>::get() const {
  return owner_ ? owner_->template load<T>(path_) : nullptr;
}

template <class T>
void Lazy<T>::prefetch(Turn turn) const {
  if (owner_) owner_->template prefetch<T>(path_, turn);
}

template <class T>
bool Lazy<T>::ready() const {
  return owner_ && owner_->template isCached<T>(path_);
}

// The process-wide resources: the ones installed with useResources (not owned; core's service scope
// installs them), else the process's own, over the built-in folder. Returns the ones it replaced; null
// goes back to the process's own.
Resources& resources();
Resources* useResources(Resources* resources);

}  // namespace mb::store
