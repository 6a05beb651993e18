// A bounded map that forgets its least recently used entries. Values are released through the
// `evict` hook (textures, fonts), which also runs for everything left when the cache dies.
// Single-threaded, like its users.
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
  LruCache(size_t capacity, std::function<void(Value&)> evict) : capacity_(capacity), evict_(std::move(evict)) {}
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

  Value& insert(const Key& key, Value value) {
    if (auto* old = find(key)) {
      if (evict_) evict_(*old);
      *old = std::move(value);
      return *old;
    }
    order_.emplace_front(key, std::move(value));
    index_.emplace(key, order_.begin());
    while (order_.size() > capacity_) {
      auto& last = order_.back();
      if (evict_) evict_(last.second);
      index_.erase(last.first);
      order_.pop_back();
    }
    return order_.front().second;
  }

  void clear() {
    if (evict_)
      for (auto& entry : order_) evict_(entry.second);
    order_.clear();
    index_.clear();
  }
  size_t size() const { return order_.size(); }

 private:
  using Entry = std::pair<Key, Value>;
  size_t capacity_;
  std::function<void(Value&)> evict_;
  std::list<Entry> order_;
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace mb::render
