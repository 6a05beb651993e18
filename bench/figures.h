// Benchmarks report their headline figures through counters named "FIGURE:<name>:<unit>";
// scripts/bench prints each one as one line "<name> <value> <unit>".
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace mb::bench {

inline void reportFigure(benchmark::State& state, const std::string& name, double value, const std::string& unit) {
  state.counters["FIGURE:" + name + ":" + unit] = benchmark::Counter(value);
}

}  // namespace mb::bench
