// The real program on its main scene, as a returning user whose first start is done (see program.h):
// what a start costs, what an idle and a playing screen cost, memory with the catalogue loaded and
// after every page, and a tap's way from the window's event queue to the first sound the device gets.
#include <algorithm>
#include <vector>

#include "figures.h"
#include "program.h"

namespace mb {
namespace {

using bench::Program;
using bench::secondsSince;

// The sound device's buffer (audio::Config's default) at its rate: the period of SDL's dummy driver.
constexpr double kDevicePeriodMs = 256.0 / 48000.0 * 1000.0;
constexpr int kTaps = 100;

// Percent of one core the program uses while it runs `commands` for `seconds` of real time.
double cpuPercentDuring(Program& program, const std::string& commands, double seconds) {
  const double cpu0 = program.cpuSeconds();
  const bench::Clock::time_point wall0 = bench::Clock::now();
  if (!program.ask(commands + "wait " + std::to_string(seconds) + "\npref FIRSTGAME\n", seconds + 30)) return -1;
  return 100.0 * (program.cpuSeconds() - cpu0) / secondsSince(wall0);
}

// Presses the first tile through the window's event queue, again and again, each after a stop; the
// 99th percentile of the milliseconds to the first sound handed to the device. None when a press
// stays silent.
std::optional<double> tapToSoundP99(Program& program) {
  std::vector<double> ms;
  program.ask("set-pref countTap5 100\npref FIRSTGAME\n");  // past the fifth press, which asks for a rating
  for (int i = 0; i < kTaps; ++i) {
    program.ask("tap **/Controls/StopButton\nframes 2\npress **/GridContainer/button_1\nframes 6\npref FIRSTGAME\n");
    const std::optional<double> latency = program.number("sound-latency\n");
    if (!latency) return std::nullopt;
    ms.push_back(*latency);
  }
  std::sort(ms.begin(), ms.end());
  return ms[size_t(0.99 * double(ms.size() - 1))];
}

// Shows pages 2 to 4 (the open ones after the first) and presses a tile of each the moment it shows, before
// its clips had time to decode ahead of taps (one frame after it is drawn); the median milliseconds to the
// first sound.
std::optional<double> tapOnAFreshPage(Program& program) {
  std::vector<double> ms;
  for (int page = 2; page <= 4; ++page) {
    const std::string tile = "**/GridContainer/button_" + std::to_string((page - 1) * 12 + 1);
    program.ask("tap **/Controls/StopButton\ntap **/Pager/NextButton\nframes 1\npress " + tile + "\nframes 6\npref FIRSTGAME\n");
    const std::optional<double> latency = program.number("sound-latency\n");
    if (!latency) return std::nullopt;
    ms.push_back(*latency);
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void BM_MainScene(benchmark::State& state) {
  for (auto _ : state) {
    const std::optional<std::filesystem::path> data = bench::returningUser();
    if (!data) {
      state.SkipWithError("the first start did not reach the main scene");
      return;
    }
    Program program(*data, false);
    if (!program.ask("frames 1\npref FIRSTGAME\n")) {
      state.SkipWithError("the program did not start");
      return;
    }
    bench::reportFigure(state, "cold_start_first_frame_ms", secondsSince(program.started()) * 1e3, "ms");
    if (!bench::reachMainScene(program)) {
      state.SkipWithError("the main scene did not come up");
      return;
    }
    bench::reportFigure(state, "start_to_main_scene_s", secondsSince(program.started()), "s");
    program.ask("wait 2\npref FIRSTGAME\n");
    bench::reportFigure(state, "rss_catalogue_loaded_mb", program.residentMb(), "MB");
    bench::reportFigure(state, "main_scene_idle_cpu_percent", cpuPercentDuring(program, "", 10), "percent");
    bench::reportFigure(state, "main_scene_one_sound_cpu_percent",
                        cpuPercentDuring(program, "tap **/Controls/LoopButton\ntap **/GridContainer/button_1\n", 10),
                        "percent");
    program.ask("tap **/Controls/StopButton\ntap **/Controls/LoopButton\npref FIRSTGAME\n");
    if (const std::optional<double> p99 = tapToSoundP99(program)) {
      bench::reportFigure(state, "tap_to_sound_e2e_p99_ms", *p99, "ms");
      bench::reportFigure(state, "tap_to_sound_device_period_ms", kDevicePeriodMs, "ms");
    } else {
      state.SkipWithError("a press on a tile stayed silent");
      return;
    }
    if (const std::optional<double> fresh = tapOnAFreshPage(program))
      bench::reportFigure(state, "tap_to_sound_cold_clip_ms", *fresh, "ms");
    program.ask("tap **/Controls/StopButton\npref FIRSTGAME\n");
    int pages = 1;
    while (program.ask("find **/PageNumberParent/Page" + std::to_string(pages + 1) + "\n") == "active") ++pages;
    for (int page = 5; page <= pages; ++page) program.ask("tap **/Pager/NextButton\nframes 3\npref FIRSTGAME\n");
    program.ask("wait 1\npref FIRSTGAME\n");
    state.counters["pages"] = pages;
    bench::reportFigure(state, "rss_after_all_pages_mb", program.residentMb(), "MB");
    program.quit();
  }
  bench::forgetUsers();
}
BENCHMARK(BM_MainScene)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mean of `runs` page switches back and forth between two pages, each shown before: their pictures
// are textures already. None when one is not a number.
std::optional<double> reshowMean(Program& program, int runs) {
  double total = 0;
  for (int i = 0; i < runs; ++i) {
    const char* arrow = i % 2 == 0 ? "PreButton" : "NextButton";
    const std::optional<double> ms = program.number(std::string("timed tap **/Pager/") + arrow + "\n");
    if (!ms) return std::nullopt;
    total += *ms;
  }
  return total / runs;
}

// Painting the main page with the software renderer (headless: the 540 x 960 offscreen screen), with its
// text rendered afresh and with it cached, and switching pages (the tap and the frame that shows the
// next page): to pages shown for the first time, whose pictures that frame decodes, and back and forth
// between two pages shown before.
void BM_MainPageRender(benchmark::State& state) {
  for (auto _ : state) {
    const std::optional<std::filesystem::path> data = bench::returningUser("render");
    if (!data) {
      state.SkipWithError("the first start did not reach the main scene");
      return;
    }
    Program program(*data, true);
    if (!bench::reachMainScene(program)) {
      state.SkipWithError("the main scene did not come up");
      return;
    }
    program.ask("wait 2\npref FIRSTGAME\n");
    const std::optional<double> cold = program.meanOf("redraw cold\n", 10);
    const std::optional<double> warm = program.meanOf("redraw\n", 30);
    const std::optional<double> pageSwitch = program.meanOf("timed tap **/Pager/NextButton\n", 10);
    const std::optional<double> reshow = reshowMean(program, 10);
    if (!cold || !warm || !pageSwitch || !reshow) {
      state.SkipWithError("the program did not answer with a time");
      return;
    }
    bench::reportFigure(state, "render_main_page_ms_cold", *cold, "ms");
    bench::reportFigure(state, "render_main_page_ms", *warm, "ms");
    bench::reportFigure(state, "page_switch_ms", *pageSwitch, "ms");
    bench::reportFigure(state, "page_switch_reshow_ms", *reshow, "ms");
    program.quit();
  }
  bench::forgetUsers();
}
BENCHMARK(BM_MainPageRender)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mb
