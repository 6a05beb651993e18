// A bounded map that forgets its least recently used entries. Values are released through the
// `evict` hook (textures, fonts), which also runs for everything left when the cache dies.
// The bound counts entries, or, with a `weigh` function, the sum of their weights (bytes, say). A `keep`
// rule can hold the least recently used entries back (those drawn in the frame being painted): the
// cache then stays over its bound until they are no longer held. Single-threaded, like its users.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace mb::render {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  using Weigh = std::function<size_t(const Value&)>;
  using Keep = std::function<bool(const Value&)>;

  LruCache(size_t capacity, std::function<void(Value&)> evict, Weigh weigh = {}, Keep keep = {})
      : capacity_(capacity), evict_(std::move(evict)), weigh_(std::move(weigh)), keep_(std::move(keep)) {}
  ~LruCache() { clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value for key, now the most recently used; null when absent.
  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  // Whether key is cached, leaving the order as it is.
  bool contains(const Key& key) const { return index_.count(key) != 0; }

  Value& insert(const Key& key, Value value) {
    if (auto* old = find(key)) {
      weight_ -= weightOf(*old);
      if (evict_) evict_(*old);
      *old = std::move(value);
      weight_ += weightOf(*old);
      trim();
      return *old;
    }
    order_.emplace_front(key, std::move(value));
    index_.emplace(key, order_.begin());
    weight_ += weightOf(order_.front().second);
    trim();
    return order_.front().second;
  }

  // Forgets (and evicts) every entry whose value passes `dead`.
  template <class Pred>
  void eraseIf(Pred dead) {
    for (auto it = order_.begin(); it != order_.end();) {
      if (!dead(it->second)) {
        ++it;
        continue;
      }
      drop(it++);
    }
  }

  void setCapacity(size_t capacity) {
    capacity_ = capacity;
    trim();
  }

  void clear() {
    if (evict_)
      for (auto& entry : order_) evict_(entry.second);
    order_.clear();
    index_.clear();
    weight_ = 0;
  }
  size_t size() const { return order_.size(); }
  // The sum of the weights (the entry count without `weigh`).
  size_t weight() const { return weight_; }
  size_t capacity() const { return capacity_; }

 private:
  using Entry = std::pair<Key, Value>;

  size_t weightOf(const Value& value) const { return weigh_ ? weigh_(value) : 1; }
  // The newest entry always stays, whatever it weighs.
  void trim() {
    while (weight_ > capacity_ && order_.size() > 1) {
      auto last = std::prev(order_.end());
      if (keep_ && keep_(last->second)) return;
      drop(last);
    }
  }
  void drop(typename std::list<Entry>::iterator it) {
    weight_ -= weightOf(it->second);
    if (evict_) evict_(it->second);
    index_.erase(it->first);
    order_.erase(it);
  }

  size_t capacity_;
  std::function<void(Value&)> evict_;
  Weigh weigh_;
  Keep keep_;
  size_t weight_ = 0;
  std::list<Entry> order_;
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace mb::render
