/*
 * Measures a clip's loudness and true peak with libebur128, turns them into a playback gain, and
 * stores the figures as text. The `measured` flag is set only after a full measurement or a
 * successful parse, and without it normalisingGain leaves the level alone.
 */
#include "platform/audio/loudness.h"

#include <ebur128.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace mb::audio {

namespace {

struct StateDeleter {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

// 1.0 gives 0 dB and 0.5 about -6 dB; silence gives minus infinity, which parseLoudness accepts.
double toDb(double linear) {
  return linear > 0.0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

// The loudest channel decides, because one gain applies to them all.
double highestTruePeak(ebur128_state* state, int channels) {
  double highest = 0.0;
  for (int c = 0; c < channels; ++c) {
    double peak = 0.0;
    if (ebur128_true_peak(state, unsigned(c), &peak) == EBUR128_SUCCESS) highest = std::max(highest, peak);
  }
  return highest;
}

}  // namespace

std::optional<Loudness> measureLoudness(const Clip& clip) {
  const int channels = clip.channels();
  State state(ebur128_init(unsigned(channels), static_cast<unsigned long>(clip.frequency()), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
  if (!state) return std::nullopt;
  // A mono clip plays on both speakers; weigh it as the stereo pair it becomes.
  if (channels == 1) ebur128_set_channel(state.get(), 0, EBUR128_DUAL_MONO);
  // samples() counts frames rather than single values, the unit libebur128 expects here.
  if (ebur128_add_frames_short(state.get(), clip.pcm(), clip.samples()) != EBUR128_SUCCESS) return std::nullopt;
  Loudness result;
  if (ebur128_loudness_global(state.get(), &result.integrated) != EBUR128_SUCCESS) return std::nullopt;
  result.truePeak = toDb(highestTruePeak(state.get(), channels));
  result.measured = true;
  return result;
}

ClipPtr measured(ClipPtr clip) {
  if (!clip) return clip;
  // Measuring has finished with `*clip` before the pointer is moved on.
  if (std::optional<Loudness> loudness = measureLoudness(*clip)) return Clip::withLoudness(std::move(clip), *loudness);
  return clip;
}

float normalisingGain(const Loudness& loudness, double targetLufs, double ceilingDb) {
  // Silence measures as minus infinity and would otherwise ask for an infinite boost.
  if (!loudness.measured || !std::isfinite(loudness.integrated)) return 1.0f;
  double gainDb = targetLufs - loudness.integrated;
  // With loudness -24, target -16, peak -5 and ceiling -2, the target asks for 8 dB but the peak
  // allows 3, so the gain is about 1.41.
  if (std::isfinite(loudness.truePeak)) gainDb = std::min(gainDb, ceilingDb - loudness.truePeak);
  return float(std::pow(10.0, gainDb / 20.0));
}

std::string formatLoudness(const Loudness& loudness) {
  char line[64];
  // Same order as parseLoudness reads; three decimals, so -23.0456 comes back as -23.046.
  std::snprintf(line, sizeof line, "%.3f %.3f", loudness.integrated, loudness.truePeak);
  return line;
}

std::optional<Loudness> parseLoudness(const std::string& text) {
  Loudness l;
  // Catches trailing text: "-16 -1 x" converts three items and is refused, while trailing
  // whitespace passes.
  char rest = 0;
  // "-inf" is what a silent clip writes; sscanf reads it back.
  if (std::sscanf(text.c_str(), "%lf %lf %c", &l.integrated, &l.truePeak, &rest) != 2) return std::nullopt;
  // Only minus infinity has a meaning here, so NaN and plus infinity are refused.
  if (std::isnan(l.integrated) || std::isnan(l.truePeak) || l.integrated == HUGE_VAL || l.truePeak == HUGE_VAL)
    return std::nullopt;
  l.measured = true;
  return l;
}

}  // namespace mb::audio
