// One frame of the engine with 1,000 idle components: the per-frame cost of the lifecycle dispatch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "figures.h"
#include "platform/engine/engine.h"

namespace {

class Idle : public mb::engine::Component {
 protected:
  void update() override { benchmark::DoNotOptimize(this); }
};

// Reports the mean time of one frame, measured with a fixed number of frames so the figure is stable.
void BM_FrameIdleFigure(benchmark::State& state) {
  mb::engine::Engine engine;
  for (int i = 0; i < 1000; ++i) engine.create("Item" + std::to_string(i)).add<Idle>();
  engine.frame(1.0 / 60);
  constexpr int kFrames = 20000;
  double micros = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) engine.frame(1.0 / 60);
    micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kFrames;
  }
  mb::bench::reportFigure(state, "frame_idle_1000_components_us", micros, "us");
}

}  // namespace

BENCHMARK(BM_FrameIdleFigure)->Iterations(1)->Unit(benchmark::kMillisecond);
