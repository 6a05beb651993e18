// Screen benchmarks: a full software redraw of the gallery's 12-tile page, and what an idle screen
// costs through the real frame loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "figures.h"
#include "platform/engine/engine.h"
#include "platform/render/screen.h"
#include "platform/ui/input.h"
#include "scenes/demo/ui_gallery.h"

namespace {

using namespace mb;

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The gallery with its popup closed: the 12 tiles, header and scroll view on screen.
struct Gallery {
  explicit Gallery(int width, int height) : screen(render::Screen::openOffscreen(width, height)) {
    scenes::registerUiGallery(engine);
    engine.loadScene(scenes::kUiGalleryScene);
    engine.frame(1.0 / 60);
    if (auto* close = engine.find("Canvas/Popup/CloseBtn")) input.tap(*close);
    engine.frame(1.0 / 60);
    screen->draw(engine);
  }
  engine::Engine engine;
  ui::Input input{engine};
  std::unique_ptr<render::Screen> screen;
};

void BM_RenderPage12Tiles(benchmark::State& state) {
  Gallery gallery(540, 960);
  double total = 0;
  for (auto _ : state) {
    gallery.screen->invalidate();
    auto start = std::chrono::steady_clock::now();
    gallery.screen->draw(gallery.engine);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  mb::bench::reportFigure(state, "render_page_12_tiles_ms", total / static_cast<double>(state.iterations()), "ms");
}
BENCHMARK(BM_RenderPage12Tiles)->Unit(benchmark::kMillisecond);

// Ten seconds of the app's loop with nothing happening (the shine effect, the gallery's only endless
// animation, switched off first).
void BM_IdleScreenCpu(benchmark::State& state) {
  Gallery gallery(540, 960);
  if (auto* toggle = gallery.engine.find("Canvas/Header/ShineToggle")) gallery.input.tap(*toggle);
  for (int i = 0; i < 60; ++i) {  // the switch's knob slides over
    gallery.engine.frame(1.0 / 60);
    gallery.screen->draw(gallery.engine);
  }
  for (auto _ : state) {
    double cpu0 = processCpuSeconds();
    auto wall0 = std::chrono::steady_clock::now();
    auto end = wall0 + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      gallery.screen->waitForNextFrame();
      gallery.screen->pumpEvents(gallery.input);
      gallery.engine.frame(gallery.screen->frameSeconds());
      gallery.screen->draw(gallery.engine);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    mb::bench::reportFigure(state, "idle_screen_cpu_percent", 100.0 * (processCpuSeconds() - cpu0) / wall, "percent");
  }
}
BENCHMARK(BM_IdleScreenCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
