// Loudness: measuring the built-in memes' EBU R128 figures (integrated loudness and true peak) against
// decoding the same memes from their files, each the median of several passes over every meme.
#include "figures.h"

#include "platform/audio/decode.h"
#include "platform/audio/loudness.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace mb::audio {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; an even
// count gives the upper of the two middle values.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<fs::path> memeFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(MEMEBOARD_SOURCE_DIR) / "assets" / "Sound"))
    if (entry.path().extension() == ".ogg") files.push_back(entry.path());
  // Directory order is unspecified; sorting makes each run take the files in the same order.
  std::sort(files.begin(), files.end());
  return files;
}

void loudnessMeasureRatioVsDecode(benchmark::State& state) {
  const std::vector<fs::path> files = memeFiles();
  if (files.empty()) {
    state.SkipWithError("no built-in sounds to measure");
    return;
  }
  std::vector<double> decodeTimes, measureTimes;
  double audioSeconds = 0;
  for (auto _ : state) {
    // Holds the pass's decoded clips, so the second timing covers measuring alone and both sides
    // handle the same memes.
    std::vector<ClipPtr> clips;
    Clock::time_point start = Clock::now();
    for (const fs::path& file : files) {
      DecodeResult r = loadClipFile(file.string());
      if (!r.ok()) {
        state.SkipWithError(r.error.c_str());
        return;
      }
      clips.push_back(std::move(r.clip));
    }
    decodeTimes.push_back(secondsSince(start));
    start = Clock::now();
    for (const ClipPtr& clip : clips) benchmark::DoNotOptimize(measureLoudness(*clip));
    measureTimes.push_back(secondsSince(start));
    // Starts again each pass because the total must cover one pass, as the median time does;
    // summed over seven passes it would make the per-second figure seven times too small.
    audioSeconds = 0;
    for (const ClipPtr& clip : clips) audioSeconds += clip->length();
  }
  bench::reportFigure(state, "loudness_measure_ratio_vs_decode", median(measureTimes) / median(decodeTimes), "x");
  // For example, a median of 0.05 s over 100 s of audio gives 0.5 ms.
  bench::reportFigure(state, "loudness_measure_ms_per_audio_second", median(measureTimes) * 1e3 / audioSeconds, "ms");
}
BENCHMARK(loudnessMeasureRatioVsDecode)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::audio
