/*
 * Builds clips from float or 16-bit samples, reads them back as floats and attaches loudness
 * figures. Both factories check the shape first, because the constructor divides by the channel
 * count without a test of its own.
 */
#include "platform/audio/clip.h"

#include <algorithm>
#include <cmath>

namespace mb::audio {

namespace {

bool validShape(int channels, int rate, size_t sampleCount) {
  return (channels == 1 || channels == 2) && rate > 0 && sampleCount % size_t(channels) == 0;
}

int16_t toInt16(float x) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (std::isnan(x)) return 0;
  // Full scale 1.0 becomes 32768, one more than int16 holds, and is clamped to 32767; adding the
  // half below and truncating still gives 32767.
  const float scaled = std::clamp(x * 32768.0f, -32768.0f, 32767.0f);
  return int16_t(scaled + std::copysign(0.5f, scaled));
}

}  // namespace

// frames_ is declared before pcm_, so it is computed before the move empties the argument;
// swapping the members would break the count.
Clip::Clip(Key, std::string name, int channels, int rate, std::vector<int16_t> pcm)
    : name_(std::move(name)),
      channels_(channels),
      rate_(rate),
      frames_(pcm.size() / size_t(channels)),
      pcm_(std::move(pcm)) {
  pcm_.shrink_to_fit();
}

ClipPtr Clip::fromFloats(std::string name, int channels, int sampleRate, std::span<const float> interleaved) {
  if (!validShape(channels, sampleRate, interleaved.size())) return nullptr;
  std::vector<int16_t> pcm(interleaved.size());
  std::transform(interleaved.begin(), interleaved.end(), pcm.begin(), toInt16);
  return std::make_shared<const Clip>(Key(), std::move(name), channels, sampleRate, std::move(pcm));
}

ClipPtr Clip::fromInt16(std::string name, int channels, int sampleRate, std::vector<int16_t> interleaved) {
  if (!validShape(channels, sampleRate, interleaved.size())) return nullptr;
  return std::make_shared<const Clip>(Key(), std::move(name), channels, sampleRate, std::move(interleaved));
}

size_t Clip::getData(float* out, size_t offsetFrames, size_t frames) const {
  if (offsetFrames >= frames_) return 0;
  // The test above keeps this subtraction from wrapping below zero.
  const size_t count = std::min(frames, frames_ - offsetFrames);
  const int16_t* src = pcm_.data() + offsetFrames * size_t(channels_);
  const size_t n = count * size_t(channels_);
  for (size_t i = 0; i < n; ++i) out[i] = float(src[i]) * kInt16ToFloat;
  return count;
}

ClipPtr Clip::withLoudness(ClipPtr clip, const Loudness& loudness) {
  if (!clip) return nullptr;
  // A caller has to move its pointer in to avoid the copy: keeping its own reference makes the
  // count 2 and duplicates the samples.
  if (clip.use_count() != 1) clip = std::make_shared<const Clip>(*clip);
  // Every clip is made non-const by the factories above, and this is the only reference.
  const_cast<Clip&>(*clip).loudness_ = loudness;
  return clip;
}

size_t Clip::memoryBytes() const { return sizeof(Clip) + pcm_.capacity() * sizeof(int16_t) + name_.capacity(); }

}  // namespace mb::audio
