// LatencyProbe: how long after a mark the first sound reaches the device. mark() (main thread) notes
// the time and forgets what was heard; tap() runs as the mixer's tap on the mixing thread (no locks, no
// allocation: it only reads the buffer and stores atomics) and notes when the first buffer holding a
// non-zero sample after the mark was handed to the device.
//
//   audio::LatencyProbe probe;                      // outlives the System
//   config.tap = audio::LatencyProbe::tap;
//   config.tapUser = &probe;
//   probe.mark();  ... frames ...  probe.millisecondsToSound();
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace mb::audio {

class LatencyProbe {
 public:
  void mark() {
    heard_.store(0, std::memory_order_relaxed);
    marked_.store(now(), std::memory_order_release);
  }
  // None until a sound was heard after the mark.
  std::optional<double> millisecondsToSound() const {
    const int64_t heard = heard_.load(std::memory_order_acquire);
    const int64_t marked = marked_.load(std::memory_order_relaxed);
    if (heard == 0 || marked == 0) return std::nullopt;
    return double(heard - marked) / 1e6;
  }

  static void tap(void* user, const float* out, size_t frames) {
    auto& probe = *static_cast<LatencyProbe*>(user);
    if (probe.marked_.load(std::memory_order_acquire) == 0 || probe.heard_.load(std::memory_order_relaxed) != 0)
      return;
    for (size_t i = 0; i < 2 * frames; ++i)
      if (out[i] != 0.0f) {
        probe.heard_.store(now(), std::memory_order_release);
        return;
      }
  }

 private:
  static int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::atomic<int64_t> marked_{0};
  std::atomic<int64_t> heard_{0};
};

}  // namespace mb::audio
