// SampleRing: a bounded lock-free ring of float samples for one writer thread and one reader thread,
// moved in blocks. A write that does not fit is cut short (the caller drops the rest), so the writer
// never waits.
// Threading: write() from the producer only, read() from the consumer only; neither blocks nor allocates.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

namespace mb::audio {

class SampleRing {
 public:
  explicit SampleRing(size_t capacity) : mask_(roundUp(capacity) - 1), data_(new float[mask_ + 1]) {}
  SampleRing(const SampleRing&) = delete;
  SampleRing& operator=(const SampleRing&) = delete;

  // Copies up to `n` samples in; returns how many fitted.
  size_t write(const float* in, size_t n) noexcept {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t room = mask_ + 1 - (tail - head_.load(std::memory_order_acquire));
    n = std::min(n, room);
    for (size_t i = 0; i < n; ++i) data_[(tail + i) & mask_] = in[i];
    tail_.store(tail + n, std::memory_order_release);
    return n;
  }

  // Copies up to `n` samples out; returns how many there were.
  size_t read(float* out, size_t n) noexcept {
    const size_t head = head_.load(std::memory_order_relaxed);
    n = std::min(n, tail_.load(std::memory_order_acquire) - head);
    for (size_t i = 0; i < n; ++i) out[i] = data_[(head + i) & mask_];
    head_.store(head + n, std::memory_order_release);
    return n;
  }

 private:
  static size_t roundUp(size_t n) {
    size_t p = 1;
    while (p < n) p <<= 1;
    return p;
  }

  const size_t mask_;
  const std::unique_ptr<float[]> data_;
  alignas(64) std::atomic<size_t> tail_{0};
  alignas(64) std::atomic<size_t> head_{0};
};

}  // namespace mb::audio
