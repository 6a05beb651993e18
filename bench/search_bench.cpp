// One keystroke in the search bar on the generated 20,000-meme catalogue (catalogue_gen.h): the query's
// filter and the page's rebuild (MemeGridGen::Search); the frame that clears the old tiles runs between
// keystrokes, untimed. The captions are indexed by the first search, before the timing starts. A new
// user's pages 5 and on are locked, so their memes are filtered out as they are for that user.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

#include "figures.h"
#include "catalogue/meme_wrapper.h"
#include "catalogue_gen.h"
#include "core/services.h"
#include "platform/engine/engine.h"
#include "platform/engine/runtime.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "scenes/play/soundboard_screen.h"
#include "soundboard/meme_grid_gen.h"

namespace {

void BM_SearchKeystrokeFigure(benchmark::State& state) {
  using namespace mb;
  store::Prefs prefs = store::Prefs::inMemory();
  core::ServiceScope services({.prefs = &prefs});
  log::setStderrLevel(log::Level::Off);  // no picture or clip loaders here: each tile would say so
  engine::Engine engine;
  engine::VirtualClockRunner run(engine);
  auto catalogue = MemeWrapper::Parse(bench::makeCatalogueJson(bench::kLargeCatalogue));
  if (!catalogue) return state.SkipWithError("the built-in catalogue cannot be read");
  *MemeManagerData::Instance().memeElements = std::move(catalogue->elements);
  auto& canvas = engine.create("Canvas");
  canvas.add<ui::Canvas>();
  MemeGridGen& grid = buildSoundboardScreen(canvas);
  run.frames(2);
  grid.Search("h");
  run.frames(1);
  // Typing "horn", deleting it and typing it again: short queries match many memes, longer ones few.
  constexpr std::array<const char*, 8> kTyped{"ho", "hor", "horn", "hor", "ho", "h", "br", "brú"};
  constexpr int kRounds = 50;
  double micros = 0;
  for (auto _ : state) {
    double total = 0;
    for (int r = 0; r < kRounds; ++r)
      for (const char* query : kTyped) {
        auto start = std::chrono::steady_clock::now();
        grid.Search(query);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        run.frames(1);
      }
    micros = total / (kRounds * kTyped.size());
  }
  bench::reportFigure(state, "search_keystroke_us_20000_memes", micros, "us");
  MemeManagerData::Instance().memeElements->clear();
}

}  // namespace

BENCHMARK(BM_SearchKeystrokeFigure)->Iterations(1)->Unit(benchmark::kMillisecond);
