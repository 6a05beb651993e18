// WAV encoding: how long GetWav takes for a minute of stereo 44.1 kHz sound, against copying the same number
// of output bytes with memcpy in the same run (the floor for producing that buffer).
#include "figures.h"

#include "platform/audio/clip.h"
#include "storage/save_sound_optimize.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace mb {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

audio::ClipPtr minuteOfStereo() {
  constexpr int kRate = 44100;
  std::vector<int16_t> pcm(size_t(kRate) * 60 * 2);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t((i * 7919) % 65536 - 32768);
  return audio::Clip::fromInt16("minute", 2, kRate, std::move(pcm));
}

void wavEncodeRatioVsMemcpy(benchmark::State& state) {
  const audio::ClipPtr clip = minuteOfStereo();
  const size_t bytes = SaveSoundOptimize::HeaderSize + clip->samples() * 2 * 2;
  std::vector<uint8_t> from(bytes, 0x5a), to(bytes);
  std::vector<double> encode, copy;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    WavBuffer wav = SaveSoundOptimize::GetWav(*clip, false);
    benchmark::DoNotOptimize(wav.buffer.data());
    encode.push_back(secondsSince(start));

    start = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    copy.push_back(secondsSince(start));
  }
  std::sort(encode.begin(), encode.end());
  std::sort(copy.begin(), copy.end());
  const double encodeMedian = encode[encode.size() / 2];
  const double copyMedian = copy[copy.size() / 2];
  bench::reportFigure(state, "wav_encode_ratio_vs_memcpy", encodeMedian / copyMedian, "x");
  bench::reportFigure(state, "wav_encode_minute_stereo_ms", encodeMedian * 1000, "ms");
}

BENCHMARK(wavEncodeRatioVsMemcpy)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace mb
