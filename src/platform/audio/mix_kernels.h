// The mixer's inner loops. Each works on contiguous float buffers through restrict pointers with no
// branch per sample, so the compiler vectorises them; the fixed-width inner loops let it do so even at
// -O2, where GCC only vectorises loops whose trip count needs no scalar remainder.
// Threading: pure functions, called on the mixing thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace mb::audio::kernels {

inline constexpr uint64_t kOne = uint64_t(1) << 32;  // 1.0 in the mixer's 32.32 fixed point
inline constexpr float kFixedToFloat = 1.0f / float(kOne);
inline constexpr size_t kLanes = 16;

// bus[i] += gain * src[i] over interleaved samples.
inline void addPcm(float* __restrict bus, const int16_t* __restrict src, size_t samples, float gain) {
  size_t i = 0;
  for (; i + kLanes <= samples; i += kLanes)
    for (size_t j = 0; j < kLanes; ++j) bus[i + j] += gain * float(src[i + j]);
  for (; i < samples; ++i) bus[i] += gain * float(src[i]);
}

inline void zero(float* __restrict bus, size_t samples) { std::fill(bus, bus + samples, 0.0f); }

// Linear interpolation of a float bus at `phase + j * step` (32.32 fixed point) for output frame j,
// added to `out`. The caller guarantees the bus holds every frame the last position touches.
template <int Channels>
void addResampled(float* __restrict out, const float* __restrict bus, uint64_t phase, uint64_t step, size_t n) {
  for (size_t j = 0; j < n; ++j) {
    const uint64_t p = phase + j * step;
    const size_t k = size_t(p >> 32) * Channels;
    const float t = float(uint32_t(p)) * kFixedToFloat;
    for (int c = 0; c < Channels; ++c) out[Channels * j + c] += bus[k + c] + (bus[k + Channels + c] - bus[k + c]) * t;
  }
}

// Linear interpolation straight from a clip, for voices at rates no bus takes. Positions are relative to
// the run's first frame in float, exact enough for a block; `last` bounds the index against rounding.
template <int Channels>
void addInterpolated(float* __restrict out, const int16_t* __restrict src, float frac, float step, size_t n, int last,
                     float gain) {
  for (size_t i = 0; i < n; ++i) {
    const float pos = frac + float(i) * step;
    const int k = std::min(int(pos), last);
    const float t = pos - float(k);
    for (int c = 0; c < Channels; ++c) {
      const float a = float(src[Channels * k + c]);
      const float b = float(src[Channels * (k + 1) + c]);
      out[Channels * i + c] += gain * (a + (b - a) * t);
    }
  }
}

// The identity up to `knee`, then a smooth curve (matching slope at the knee) that tends to 1 and never passes it.
inline float softClip(float x, float knee) {
  const float range = 1.0f - knee;
  const float a = std::fabs(x);
  const float over = std::min(std::max(a - knee, 0.0f), 1e9f) / range;
  return std::copysign(std::min(a, knee) + range * (over / (1.0f + over)), x);
}

// Interleaved stereo output from the mono bus (to both sides) plus the stereo bus.
inline void masterOut(float* __restrict out, const float* __restrict mono, const float* __restrict stereo, size_t n,
                      float knee) {
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = softClip(mono[i] + stereo[2 * i], knee);
    out[2 * i + 1] = softClip(mono[i] + stereo[2 * i + 1], knee);
  }
}

// As masterOut, for the memes' buses plus the interface's buses scaled by `level`, all scaled by `volume`
// (per frame, so a change glides).
inline void masterOutLevelled(float* __restrict out, const float* __restrict mono, const float* __restrict stereo,
                              const float* __restrict uiMono, const float* __restrict uiStereo,
                              const float* __restrict volume, const float* __restrict level, size_t n, float knee) {
  for (size_t i = 0; i < n; ++i) {
    const float l = mono[i] + stereo[2 * i] + level[i] * (uiMono[i] + uiStereo[2 * i]);
    const float r = mono[i] + stereo[2 * i + 1] + level[i] * (uiMono[i] + uiStereo[2 * i + 1]);
    out[2 * i] = softClip(volume[i] * l, knee);
    out[2 * i + 1] = softClip(volume[i] * r, knee);
  }
}

}  // namespace mb::audio::kernels
