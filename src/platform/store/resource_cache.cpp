// The cache of typed resources: loads shared between threads, the bound per type, the prefetch worker.
#include <algorithm>

#include "platform/store/log.h"
#include "platform/store/resources.h"

namespace mb::store {

void Resources::clearCache() {
  std::lock_guard lock(mutex_);
  clearLocked();
}

// The caller holds mutex_. Entries hold iterators into the recent lists, so cache and lists are
// emptied together; limits and size functions stay.
void Resources::clearLocked() {
  cache_.clear();
  for (auto& [type, bound] : bounds_) {
    bound.bytes = 0;
    bound.recent.clear();
  }
  // A load that started earlier finds the number changed when it lands: its callers get the item,
  // but it is not cached.
  ++generation_;
}

void Resources::setErasedBound(std::type_index type, std::size_t bytes,
                               std::function<std::size_t(const void*)> sizeOf) {
  // Declared before the lock, so it is destroyed after the unlock and the resources are freed
  // outside it.
  std::vector<std::shared_ptr<void>> dropped;
  std::lock_guard lock(mutex_);
  for (auto entry = cache_.begin(); entry != cache_.end();) {
    // Pinned entries can stay because they hold no iterator into the recent list that is replaced
    // below.
    if (entry->first.first == type && !pinned_.count(entry->first)) {
      dropped.push_back(std::move(entry->second.item));
      entry = cache_.erase(entry);
    } else {
      ++entry;
    }
  }
  bounds_[type] = Bound{bytes, std::move(sizeOf), 0, {}};
}

// Settles a request in one of three ways: from the cache, by waiting for a running load of the
// same key, or by starting one.
std::shared_ptr<void> Resources::loadErased(std::type_index type, std::string_view path, bool pinned) {
  const Key key(type, std::string(path));
  std::unique_lock lock(mutex_);
  // Pinning comes first, so that a cached entry leaves the bound now and a load still to land is
  // inserted as pinned. The pin stays even if the load fails.
  if (pinned) pinLocked(key);
  if (auto cached = cache_.find(key); cached != cache_.end()) {
    touchLocked(cached->second, key);
    return cached->second.item;
  }
  if (auto flying = flights_.find(key); flying != flights_.end()) {
    // runLoad() takes the flight out of the map before the waiters wake, so each waiter keeps its
    // own reference.
    std::shared_ptr<Flight> flight = flying->second;
    ++flight->waiting;
    // All flights share this condition variable; the predicate picks out the right one.
    landed_.wait(lock, [&flight] { return flight->done; });
    --flight->waiting;
    return flight->item;
  }
  auto found = loaders_.find(type);
  if (found == loaders_.end()) {
    log::warning("no loader for the type of resource " + key.second);
    return nullptr;
  }
  // Copied because the load runs unlocked, when setLoader() may replace the registered one.
  const Registration registration = found->second;
  return runLoad(lock, key, registration);
}

// Runs the loader unlocked; whoever asks for the same path meanwhile waits for this flight.
std::shared_ptr<void> Resources::runLoad(std::unique_lock<std::mutex>& lock, const Key& key,
                                         const Registration& registration) {
  auto flight = std::make_shared<Flight>();
  // Entered before the unlock, so a second request for the key finds it and does not load again.
  flights_.emplace(key, flight);
  const unsigned generation = generation_;
  lock.unlock();
  std::shared_ptr<void> item;
  // Must run unlocked: resolve() takes mutex_ itself to read the root.
  if (std::optional<std::filesystem::path> file = resolve(key.second, registration.kind))
    item = registration.loader(*file);
  std::vector<std::shared_ptr<void>> dropped;  // freed below, outside the lock
  lock.lock();
  flights_.erase(key);
  // The flight's removal and this insertion share one hold of the lock, so no thread sees the key
  // as neither loading nor cached. A failed load is not cached, and the next request tries again.
  if (item && generation == generation_) insertLocked(key, item, dropped);
  flight->item = item;
  flight->done = true;
  landed_.notify_all();
  lock.unlock();
  return item;
}

// The newest entry stays even when it alone is past the bound: its caller is about to use it.
void Resources::insertLocked(const Key& key, std::shared_ptr<void> item, std::vector<std::shared_ptr<void>>& dropped) {
  if (auto old = cache_.find(key); old != cache_.end()) dropLocked(old, dropped);
  Entry entry{std::move(item), 0, std::nullopt};
  auto bound = bounds_.find(key.first);
  const bool bounded = bound != bounds_.end() && bound->second.limit > 0 && !pinned_.count(key);
  if (bounded) {
    // Called with the lock held, so a size function must not call back into Resources.
    entry.bytes = bound->second.sizeOf(entry.item.get());
    bound->second.recent.push_front(key);
    entry.inRecent = bound->second.recent.begin();
    bound->second.bytes += entry.bytes;
  }
  cache_.emplace(key, std::move(entry));
  if (!bounded) return;
  // With a limit of 100, adding 50 to an older 60 makes 110; the 60 goes and 50 remain. A single
  // item of 150 stays.
  Bound& b = bound->second;
  while (b.bytes > b.limit && b.recent.size() > 1) dropLocked(cache_.find(b.recent.back()), dropped);
}

void Resources::touchLocked(Entry& entry, const Key& key) {
  if (!entry.inRecent) return;
  std::list<Key>& recent = bounds_.at(key.first).recent;
  // Splicing moves the node without invalidating its iterator, so inRecent stays correct.
  recent.splice(recent.begin(), recent, *entry.inRecent);
}

void Resources::pinLocked(const Key& key) {
  pinned_.insert(key);
  auto cached = cache_.find(key);
  if (cached == cache_.end() || !cached->second.inRecent) return;
  Bound& bound = bounds_.at(key.first);
  bound.recent.erase(*cached->second.inRecent);
  bound.bytes -= cached->second.bytes;
  // Without this, a later touch or drop would use the erased list position.
  cached->second.inRecent.reset();
  cached->second.bytes = 0;
}

// Only the cache's reference goes; a handle held elsewhere keeps the resource alive.
void Resources::dropLocked(std::map<Key, Entry>::iterator entry, std::vector<std::shared_ptr<void>>& dropped) {
  if (entry->second.inRecent) {
    Bound& bound = bounds_.at(entry->first.first);
    bound.recent.erase(*entry->second.inRecent);
    bound.bytes -= entry->second.bytes;
  }
  // Moved out rather than released, so that the caller frees it after unlocking.
  dropped.push_back(std::move(entry->second.item));
  cache_.erase(entry);
}

bool Resources::isCachedErased(std::type_index type, std::string_view path) const {
  std::lock_guard lock(mutex_);
  return cache_.count(Key(type, std::string(path))) > 0;
}

std::size_t Resources::waitingLoads() const {
  std::lock_guard lock(mutex_);
  std::size_t waiting = 0;
  for (const auto& [key, flight] : flights_) waiting += std::size_t(flight->waiting);
  return waiting;
}

std::size_t Resources::cachedBytesErased(std::type_index type) const {
  std::lock_guard lock(mutex_);
  auto bound = bounds_.find(type);
  return bound == bounds_.end() ? 0 : bound->second.bytes;
}

void Resources::prefetchErased(std::type_index type, std::string_view path, Turn turn) {
  Key key(type, std::string(path));
  std::lock_guard lock(mutex_);
  if (cache_.count(key) || flights_.count(key) || !loaders_.count(type)) return;
  queueLocked({std::move(key), {}}, turn);
}

void Resources::prefetchTask(std::string_view name, std::function<void()> task, Turn turn) {
  std::lock_guard lock(mutex_);
  // The private Task type keeps a task's name from matching a resource path with the same text.
  queueLocked({Key(typeid(Task), std::string(name)), std::move(task)}, turn);
}

void Resources::queueLocked(Queued queued, Turn turn) {
  std::erase_if(queued_, [&queued](const Queued& q) { return q.key == queued.key; });
  if (turn == Turn::First)
    queued_.push_front(std::move(queued));
  else
    queued_.push_back(std::move(queued));
  // With 48 already queued, a First entry pushes out the one at the back, while a new Last entry
  // is itself the one dropped.
  if (queued_.size() > kMaxQueuedPrefetches) queued_.pop_back();
  // The thread starts with the first queued work, or the first after stopWorker(), and takes its
  // run number while the lock is held.
  if (!worker_.joinable()) worker_ = std::thread([this, run = workerRun_] { workLoop(run); });
  // The worker and waitForPrefetches() wait on the same variable, so waking just one could wake
  // the wrong one.
  workChanged_.notify_all();
}

void Resources::workLoop(unsigned run) {
  std::unique_lock lock(mutex_);
  for (;;) {
    workChanged_.wait(lock, [this, run] { return workerRun_ != run || !queued_.empty(); });
    // Checked before taking work, so a stopped worker leaves new entries to its successor.
    if (workerRun_ != run) return;
    Queued next = std::move(queued_.front());
    queued_.pop_front();
    // Raised in the same hold of the lock as the pop; otherwise waitForPrefetches() could see an
    // empty queue and no work while this item is about to run.
    ++working_;
    lock.unlock();
    if (next.task)
      next.task();
    else
      loadErased(next.key.first, next.key.second, false);
    next.task = nullptr;  // what the task holds goes outside the lock
    lock.lock();
    --working_;
    workChanged_.notify_all();
  }
}

void Resources::waitForPrefetches() {
  std::unique_lock lock(mutex_);
  workChanged_.wait(lock, [this] { return queued_.empty() && working_ == 0; });
}

void Resources::stopWorker() {
  std::thread ending;
  {
    std::lock_guard lock(mutex_);
    ++workerRun_;
    queued_.clear();
    ending = std::move(worker_);
    workChanged_.notify_all();
  }
  // Joined outside the lock, which the worker needs in order to finish.
  if (ending.joinable()) ending.join();
}

}  // namespace mb::store
