// The real program with a catalogue of 20,000 memes (catalogue_gen.h): how long the load keeps the user
// waiting (windowed, frames at the display's pace), and, headless, what a favourite tap costs the main
// thread and what a page switch costs.
#include <fstream>
#include <string>

#include "catalogue_gen.h"
#include "figures.h"
#include "program.h"

namespace mb {
namespace {

using bench::Program;

constexpr const char* kReady = "memes ready in ";
constexpr double kLongestLoad = 400;  // seconds; one meme a frame took 333

// The seconds of the catalogue's "N memes ready in S s" line in the program's log; none without one.
std::optional<double> loadSeconds(const std::filesystem::path& data) {
  std::ifstream log(data / "memeboard.log");
  std::optional<double> seconds;
  for (std::string line; std::getline(log, line);)
    if (const size_t at = line.find(kReady); at != std::string::npos)
      seconds = std::stod(line.substr(at + std::string(kReady).size()));
  return seconds;
}

// A heart added (its notice closed) and taken away again, `runs` times; the mean of both taps.
std::optional<double> favouriteTapMs(Program& program, int runs) {
  const std::string heart = "timed tap **/GridContainer/button_1/**/FavouriteButton\n";
  double total = 0;
  for (int i = 0; i < runs; ++i) {
    const std::optional<double> added = program.number(heart);
    program.ask("tap **/PopupNotification/**/CloseBtn\nframes 2\npref FIRSTGAME\n");
    const std::optional<double> removed = program.number(heart);
    if (!added || !removed) return std::nullopt;
    total += *added + *removed;
  }
  return total / (2 * runs);
}

void BM_Catalogue20000(benchmark::State& state) {
  for (auto _ : state) {
    const std::optional<std::filesystem::path> data = bench::returningUser("large");
    if (!data || !bench::writeCatalogue(*data, bench::kLargeCatalogue)) {
      state.SkipWithError("no returning user with the large catalogue");
      return;
    }
    {
      Program program(*data, false);
      program.ask("wait-until log " + std::string(kReady) + " " + std::to_string(kLongestLoad) + "\npref FIRSTGAME\n",
                  kLongestLoad + 30);
      program.quit();
    }
    const std::optional<double> load = loadSeconds(*data);
    Program program(*data, true);
    if (!load || !bench::reachMainScene(program)) {
      state.SkipWithError("the large catalogue did not load");
      return;
    }
    bench::reportFigure(state, "catalogue_20000_load_s", *load, "s");
    const std::optional<double> favourite = favouriteTapMs(program, 5);
    const std::optional<double> pageSwitch = program.meanOf("timed tap **/Pager/NextButton\n", 10);
    if (!favourite || !pageSwitch) {
      state.SkipWithError("the program did not answer with a time");
      return;
    }
    bench::reportFigure(state, "favourite_tap_main_thread_ms_20000", *favourite, "ms");
    bench::reportFigure(state, "page_switch_ms_20000", *pageSwitch, "ms");
    program.quit();
  }
  bench::forgetUsers();
}
BENCHMARK(BM_Catalogue20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mb
