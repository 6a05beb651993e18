// Bounded lock-free ring for exactly one producer thread and one consumer thread.
// Threading: push() from the producer only, pop() from the consumer only; neither blocks nor allocates.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <memory>

namespace mb::audio {

template <typename T>
class SpscRing {
 public:
  // Capacity is rounded up to a power of two so indices wrap with a mask.
  explicit SpscRing(size_t capacity) : mask_(roundUp(capacity) - 1), items_(new T[mask_ + 1]) {}

  SpscRing(const SpscRing&) = delete;
  SpscRing& operator=(const SpscRing&) = delete;

  size_t capacity() const { return mask_ + 1; }

  // False when full; the item is not taken.
  bool push(const T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - headCache_ > mask_) {
      headCache_ = head_.load(std::memory_order_acquire);
      if (tail - headCache_ > mask_) return false;
    }
    items_[tail & mask_] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // False when empty.
  bool pop(T& out) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tailCache_) {
      tailCache_ = tail_.load(std::memory_order_acquire);
      if (head == tailCache_) return false;
    }
    out = items_[head & mask_];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

 private:
  static size_t roundUp(size_t n) {
    assert(n > 0 && "a ring needs room for at least one item");
    size_t p = 1;
    while (p < n) p <<= 1;
    return p;
  }

  // Producer and consumer fields on separate cache lines so the two threads do not share one.
  static constexpr size_t kLine = 64;
  const size_t mask_;
  const std::unique_ptr<T[]> items_;
  alignas(kLine) std::atomic<size_t> tail_{0};
  size_t headCache_ = 0;  // producer's last view of head_
  alignas(kLine) std::atomic<size_t> head_{0};
  size_t tailCache_ = 0;  // consumer's last view of tail_
};

}  // namespace mb::audio
