// One frame of the engine with 1,000 idle components: the per-frame cost of the lifecycle dispatch; and one
// read of a Ref<T> whose target's object carries 24 components.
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

// Reports the mean time of one read of a live handle; the target is the last of its object's components.
void BM_RefReadFigure(benchmark::State& state) {
  mb::engine::Engine engine;
  mb::engine::SceneObject& object = engine.create("Crowded");
  for (int i = 0; i < 23; ++i) object.add<Idle>();
  mb::engine::Ref<Idle> ref(&object.add<Idle>());
  constexpr int kReads = 10'000'000;
  double nanos = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kReads; ++r) benchmark::DoNotOptimize(ref.get());
    nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kReads;
  }
  mb::bench::reportFigure(state, "ref_read_ns", nanos, "ns");
}

}  // namespace

BENCHMARK(BM_FrameIdleFigure)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefReadFigure)->Iterations(1)->Unit(benchmark::kMillisecond);
