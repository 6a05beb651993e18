// The WAV encoder: the whole file is built in one buffer, header last, so Save writes it with one call.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "storage/save_sound_optimize.h"

namespace mb {

namespace {

// The float times RescaleFactor, truncated toward zero; 0 where the product has no 32-bit value.
int32_t toInt32(float sample) {
  const float product = sample * SaveSoundOptimize::RescaleFactor;
  return std::fabs(product) < 2147483648.0f ? int32_t(product) : 0;
}

void appendTag(std::vector<uint8_t>& buffer, size_t& offset, const char (&tag)[5]) {
  SaveSoundOptimize::AddDataToBuffer(buffer, offset, {reinterpret_cast<const uint8_t*>(tag), 4});
}

template <class T>
void appendLittleEndian(std::vector<uint8_t>& buffer, size_t& offset, T value) {
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
  SaveSoundOptimize::AddDataToBuffer(buffer, offset, bytes);
}

// What the float path makes of a 16-bit sample s: s / 32768 * RescaleFactor, truncated toward zero,
// is s moved one step toward zero (and -32768 becomes -32767).
int16_t rescaled(int16_t s) { return int16_t(s > 0 ? s - 1 : s < 0 ? s + 1 : 0); }

// Lays `count` samples out as 16-bit PCM after room for the header: `value(i)` is sample i (its low 16
// bits are written); with trim, the ends where `silent(i)` holds are left out.
template <class Value, class Silent>
WavBuffer encodePcm(size_t count, bool trim, Value value, Silent silent) {
  size_t first = 0, last = count == 0 ? 0 : count - 1;
  if (trim && count > 0) {
    size_t low = 0;
    while (low < count && silent(low)) ++low;
    if (low < count) {
      size_t high = count - 1;
      while (silent(high)) --high;
      first = low;
      last = high;
    }
  }
  const size_t written = count == 0 ? 0 : last - first + 1;
  WavBuffer wav;
  wav.buffer.resize(count * 2 + SaveSoundOptimize::HeaderSize);
  uint8_t* out = wav.buffer.data() + SaveSoundOptimize::HeaderSize;
  for (size_t i = 0; i < written; ++i) {
    const uint16_t sample = uint16_t(value(first + i));
    out[2 * i] = uint8_t(sample);
    out[2 * i + 1] = uint8_t(sample >> 8);
  }
  wav.length = SaveSoundOptimize::HeaderSize + 2 * written;
  wav.writtenSamples = written;
  return wav;
}

}  // namespace

// A clip holds 16-bit samples already: they are written straight, giving the same bytes the float path
// gives for them, without its two conversions.
WavBuffer SaveSoundOptimize::GetWav(const audio::Clip& clip, bool trim) {
  const int16_t* pcm = clip.pcm();
  WavBuffer wav = encodePcm(
      clip.samples() * size_t(clip.channels()), trim, [pcm](size_t i) { return rescaled(pcm[i]); },
      [pcm](size_t i) { return pcm[i] >= -1 && pcm[i] <= 1; });
  WriteHeader(wav.buffer, ClipSamples{clip.channels(), clip.frequency(), clip.samples(), {}}, wav.length,
              wav.writtenSamples);
  return wav;
}

WavBuffer SaveSoundOptimize::GetWav(const ClipSamples& clip, bool trim) {
  WavBuffer wav = ConvertAndWrite(clip, trim);
  WriteHeader(wav.buffer, clip, wav.length, wav.writtenSamples);
  return wav;
}

WavBuffer SaveSoundOptimize::ConvertAndWrite(const ClipSamples& clip, bool trim) {
  const float* data = clip.data.data();
  return encodePcm(
      std::min(clip.samples * size_t(clip.channels), clip.data.size()), trim,
      [data](size_t i) { return toInt32(data[i]); }, [data](size_t i) { return toInt32(data[i]) == 0; });
}

void SaveSoundOptimize::WriteHeader(std::vector<uint8_t>& buffer, const ClipSamples& clip, size_t length,
                                    size_t samples) {
  const uint16_t channels = uint16_t(clip.channels);
  const uint32_t frequency = uint32_t(clip.frequency);
  size_t offset = 0;
  appendTag(buffer, offset, "RIFF");
  appendLittleEndian(buffer, offset, uint32_t(length - 8));
  appendTag(buffer, offset, "WAVE");
  appendTag(buffer, offset, "fmt ");
  appendLittleEndian(buffer, offset, uint32_t(16));
  appendLittleEndian(buffer, offset, uint16_t(1));
  appendLittleEndian(buffer, offset, channels);
  appendLittleEndian(buffer, offset, frequency);
  appendLittleEndian(buffer, offset, uint32_t(frequency * channels * 2));
  appendLittleEndian(buffer, offset, uint16_t(clip.channels * 2));
  appendLittleEndian(buffer, offset, uint16_t(16));
  appendTag(buffer, offset, "data");
  appendLittleEndian(buffer, offset, uint32_t(samples * 2));
}

void SaveSoundOptimize::AddDataToBuffer(std::vector<uint8_t>& buffer, size_t& offset, std::span<const uint8_t> bytes) {
  if (buffer.size() < offset + bytes.size()) buffer.resize(offset + bytes.size());
  std::memcpy(buffer.data() + offset, bytes.data(), bytes.size());
  offset += bytes.size();
}

}  // namespace mb
