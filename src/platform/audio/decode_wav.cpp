// WAV reading by hand: the format is a few fixed fields, and owning the checks lets every malformed
// size become an error instead of a read past the buffer.
#include "platform/audio/decode.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace mb::audio {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Outside these no device plays it and the mixer's step per frame would be absurd: not a sound.
constexpr uint32_t kLowestRate = 8000;
constexpr uint32_t kHighestRate = 384000;

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct WavFormat {
  uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
};

std::string parseFormat(const uint8_t* p, uint32_t size, WavFormat& f) {
  if (size < 16) return "WAV fmt chunk is too short";
  f.tag = readU16(p);
  f.channels = readU16(p + 2);
  const uint32_t rate = readU32(p + 4);
  f.blockAlign = readU16(p + 12);
  f.bits = readU16(p + 14);
  if (f.tag == kFormatExtensible) {
    if (size < 40) return "WAV extensible fmt chunk is too short";
    f.tag = readU16(p + 24);  // the sub-format GUID starts with the plain format tag
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat)
    return "WAV sample format " + std::to_string(f.tag) + " is not supported";
  if ((f.tag == kFormatPcm && f.bits != 16) || (f.tag == kFormatFloat && f.bits != 32))
    return "WAV with " + std::to_string(f.bits) + "-bit samples is not supported";
  if (f.channels != 1 && f.channels != 2)
    return "WAV with " + std::to_string(f.channels) + " channels is not supported";
  if (rate < kLowestRate || rate > kHighestRate)
    return "WAV sample rate " + std::to_string(rate) + " Hz is outside 8000 to 384000 Hz";
  f.rate = int(rate);
  if (f.blockAlign != f.channels * f.bits / 8) return "WAV block size does not match its format";
  return {};
}

DecodeResult samplesToClip(const WavFormat& f, const uint8_t* data, uint32_t size, std::string name) {
  const size_t samples = size / uint32_t(f.blockAlign) * size_t(f.channels);
  if (samples == 0) return {nullptr, "WAV has no samples"};
  if (f.tag == kFormatPcm) {
    std::vector<int16_t> pcm(samples);
    for (size_t i = 0; i < samples; ++i) pcm[i] = int16_t(readU16(data + 2 * i));
    return {Clip::fromInt16(std::move(name), f.channels, f.rate, std::move(pcm)), {}};
  }
  std::vector<float> floats(samples);
  for (size_t i = 0; i < samples; ++i) {
    const uint32_t bits = readU32(data + 4 * i);
    std::memcpy(&floats[i], &bits, sizeof(float));
  }
  return {Clip::fromFloats(std::move(name), f.channels, f.rate, floats), {}};
}

}  // namespace

DecodeResult decodeWav(const void* bytes, size_t size, std::string name) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return {nullptr, "not a RIFF WAVE file"};
  WavFormat format;
  bool haveFormat = false;
  // The RIFF size field is often wrong in the wild; the buffer's own size bounds the walk instead.
  for (size_t at = 12; at + 8 <= size;) {
    const uint8_t* chunk = p + at;
    const uint32_t chunkSize = readU32(chunk + 4);
    const size_t body = at + 8;
    if (chunkSize > size - body) return {nullptr, "WAV chunk runs past the end of the data"};
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (std::string error = parseFormat(p + body, chunkSize, format); !error.empty()) return {nullptr, error};
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return {nullptr, "WAV data chunk comes before its fmt chunk"};
      return samplesToClip(format, p + body, chunkSize, std::move(name));
    }
    at = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  return {nullptr, haveFormat ? "WAV has no data chunk" : "WAV has no fmt chunk"};
}

}  // namespace mb::audio
