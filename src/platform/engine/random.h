// The engine's random numbers: one seedable generator for the whole app (main thread only).
#pragma once

#include <cstdint>
#include <random>

namespace mb::engine {

class Random {
 public:
  void seed(uint32_t s) { gen_.seed(s); }
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  float value() { return range(0.f, 1.f); }

 private:
  std::mt19937 gen_{std::random_device{}()};
};

}  // namespace mb::engine
