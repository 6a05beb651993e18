/*
 * Pins down the WAV bytes that SaveSoundOptimize::GetWav produces from float samples and from an
 * audio::Clip. The put helpers build an expected file independently of the encoder, encode runs
 * the encoder on plain floats, and valid cuts its result down to the bytes in use. The tests go
 * through header fields, sample conversion, trimming and the clip path, which must agree with the
 * float path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio/decode.h"
#include "storage/save_sound_optimize.h"

namespace mb {
namespace {

using Bytes = std::vector<uint8_t>;

// WAV numbers are little-endian, low byte first: 44100 is 0xAC44 and goes out as 44 AC, or as 44
// AC 00 00 through putU32.
void putU16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void putU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void putTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// The 44 header bytes, field by field as the layout says.
Bytes expectedHeader(uint16_t channels, uint32_t rate, uint32_t writtenSamples) {
  Bytes b;
  putTag(b, "RIFF");
  // The RIFF size leaves out the tag and the size field itself: 1000 samples give 44 + 2000 - 8 =
  // 2036.
  putU32(b, 44 + 2 * writtenSamples - 8);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  putU32(b, 16);
  putU16(b, 1);
  putU16(b, channels);
  putU32(b, rate);
  putU32(b, rate * channels * 2);
  putU16(b, uint16_t(channels * 2));
  putU16(b, 16);
  putTag(b, "data");
  putU32(b, writtenSamples * 2);
  return b;
}

// ClipSamples takes the sample count per channel, so 4 values in 2 channels become 2. The channel
// count must not be 0.
WavBuffer encode(const std::vector<float>& values, int channels, int rate, bool trim = false) {
  return SaveSoundOptimize::GetWav(ClipSamples{channels, rate, values.size() / size_t(channels), values}, trim);
}

Bytes valid(const WavBuffer& wav) { return Bytes(wav.buffer.begin(), wav.buffer.begin() + long(wav.length)); }

// Each byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by 24
// would overflow a signed int.
uint32_t u32At(const WavBuffer& wav, size_t at) {
  return uint32_t(wav.buffer[at]) | uint32_t(wav.buffer[at + 1]) << 8 | uint32_t(wav.buffer[at + 2]) << 16 |
         uint32_t(wav.buffer[at + 3]) << 24;
}
uint16_t u16At(const WavBuffer& wav, size_t at) { return uint16_t(wav.buffer[at] | wav.buffer[at + 1] << 8); }

TEST(GetWav, MonoHeaderMatchesTheLayoutByteForByte) {
  const WavBuffer wav = encode(std::vector<float>(1000, 0.25f), 1, 44100);
  EXPECT_EQ(wav.length, 2044u);
  EXPECT_EQ(u32At(wav, 4), 2036u);
  EXPECT_EQ(u32At(wav, 28), 88200u);
  EXPECT_EQ(u16At(wav, 32), 2u);
  EXPECT_EQ(u32At(wav, 40), 2000u);
  const Bytes header(wav.buffer.begin(), wav.buffer.begin() + 44);
  EXPECT_EQ(header, expectedHeader(1, 44100, 1000));
}

// The 1000 values are 500 stereo frames, yet writtenSamples is 1000: it counts values over both
// channels, at two bytes each.
TEST(GetWav, StereoCountsInterleavedSamples) {
  const WavBuffer wav = encode(std::vector<float>(1000, -0.25f), 2, 48000);
  EXPECT_EQ(wav.writtenSamples, 1000u);
  EXPECT_EQ(wav.length, 2044u);
  EXPECT_EQ(u32At(wav, 40), 2000u);
  EXPECT_EQ(u32At(wav, 28), 192000u);
  EXPECT_EQ(u16At(wav, 32), 4u);
  EXPECT_EQ(u16At(wav, 22), 2u);
  const Bytes header(wav.buffer.begin(), wav.buffer.begin() + 44);
  EXPECT_EQ(header, expectedHeader(2, 48000, 1000));
}

struct SampleCase {
  float value;
  uint8_t low, high;
};

TEST(GetWav, SamplesAreScaledTruncatedAndNotClamped) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const SampleCase cases[] = {
      {0.5f, 0xFF, 0x3F},   // 16383.5 truncates to 16383
      {-1.0f, 0x01, 0x80},  // -32767
      {1.0f, 0xFF, 0x7F},   // 32767
      {0.0f, 0x00, 0x00},
      {-0.5f, 0x01, 0xC0},  // -16383: toward zero, not down
      {1.5f / 32767.0f, 0x01, 0x00},
      {0.9f / 32767.0f, 0x00, 0x00},
      {2.0f, 0xFE, 0xFF},  // 65534 keeps its low 16 bits
      {inf, 0x00, 0x00},
      {-inf, 0x00, 0x00},
      {std::nanf(""), 0x00, 0x00},
      {1e10f, 0x00, 0x00},  // no 32-bit value
  };
  // Each value is multiplied by 32767, cut toward zero to a 32-bit integer and stored as its low
  // 16 bits. So 2.0 becomes 0xFFFE, which reads back as -2 instead of staying at the loudest
  // value.
  for (const SampleCase& c : cases) {
    const WavBuffer wav = encode({c.value}, 1, 8000);
    ASSERT_EQ(wav.length, 46u);
    EXPECT_EQ(wav.buffer[44], c.low) << c.value;
    EXPECT_EQ(wav.buffer[45], c.high) << c.value;
  }
}

TEST(GetWav, SamplesKeepTheirInterleavedOrder) {
  const WavBuffer wav = encode({0.5f, -1.0f, 1.0f, 0.0f}, 2, 8000);
  Bytes expected = expectedHeader(2, 8000, 4);
  for (uint8_t b : {0xFF, 0x3F, 0x01, 0x80, 0xFF, 0x7F, 0x00, 0x00}) expected.push_back(b);
  EXPECT_EQ(valid(wav), expected);
}

TEST(GetWav, EmptyClipIsAHeaderWithNoData) {
  const WavBuffer wav = encode({}, 1, 22050);
  EXPECT_EQ(wav.length, 44u);
  EXPECT_EQ(valid(wav), expectedHeader(1, 22050, 0));
  // With no samples there is no first or last sounding one to find, and trimming must still give a
  // plain header.
  const WavBuffer trimmed = encode({}, 2, 22050, true);
  EXPECT_EQ(valid(trimmed), expectedHeader(2, 22050, 0));
}

TEST(GetWav, TrimDropsExactlyTheSilentEnds) {
  std::vector<float> values(100, 0.0f);
  values.push_back(0.5f);
  values.push_back(0.0f);  // silent but inside the sounding range: kept
  values.push_back(-1.0f);
  values.insert(values.end(), 50, 0.00001f);  // rounds to 0: silent
  // 153 values make a buffer of 350 bytes, of which 44 + 3 * 2 = 50 are valid; the 300 bytes
  // behind them must be zero.
  const WavBuffer wav = encode(values, 1, 8000, true);
  EXPECT_EQ(wav.writtenSamples, 3u);
  EXPECT_EQ(wav.buffer.size(), values.size() * 2 + 44) << "the buffer does not shrink";
  Bytes expected = expectedHeader(1, 8000, 3);
  for (uint8_t b : {0xFF, 0x3F, 0x00, 0x00, 0x01, 0x80}) expected.push_back(b);
  EXPECT_EQ(valid(wav), expected);
  EXPECT_TRUE(std::all_of(wav.buffer.begin() + long(wav.length), wav.buffer.end(), [](uint8_t b) { return b == 0; }));
}

TEST(GetWav, TrimWorksOnInterleavedPositions) {
  // Left channel silent in the first frame, right channel silent in the last.
  const WavBuffer wav = encode({0.0f, 0.5f, 0.5f, 0.0f}, 2, 8000, true);
  // Positions 1 and 2 of the four values survive, one from each frame, which makes 4 data bytes.
  EXPECT_EQ(wav.writtenSamples, 2u);
  EXPECT_EQ(u32At(wav, 40), 4u);
}

// With no sounding sample there are no ends to cut at, so the clip keeps its 10 samples instead of
// becoming empty.
TEST(GetWav, TrimOfASilentClipKeepsItWhole) {
  const WavBuffer wav = encode(std::vector<float>(10, 0.0f), 1, 8000, true);
  EXPECT_EQ(wav.writtenSamples, 10u);
  EXPECT_EQ(valid(wav), valid(encode(std::vector<float>(10, 0.0f), 1, 8000)));
}

TEST(GetWav, ClipEncodesItsFloatDataAndReadsBack) {
  // The float form divides by 32768 and the encoder multiplies by 32767, so the lowest value,
  // -32768, is written as -32767.
  auto clip = audio::Clip::fromInt16("c", 2, 44100, {16384, -32768, 0, 100});
  ASSERT_TRUE(clip);
  const WavBuffer wav = SaveSoundOptimize::GetWav(*clip, false);
  Bytes expected = expectedHeader(2, 44100, 4);
  // 16384/32768 = 0.5 -> 16383; -1.0 -> -32767; 100/32768 * 32767 = 99.99 -> 99.
  for (uint8_t b : {0xFF, 0x3F, 0x01, 0x80, 0x00, 0x00, 0x63, 0x00}) expected.push_back(b);
  EXPECT_EQ(valid(wav), expected);

  audio::DecodeResult back = audio::decodeWav(wav.buffer.data(), wav.length, "c");
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.clip->channels(), 2);
  EXPECT_EQ(back.clip->frequency(), 44100);
  EXPECT_EQ(back.clip->samples(), 2u);
}

// A clip is written from its 16-bit samples; every value, trimmed or not, gives the bytes its float
// form gives.
TEST(GetWav, ClipGivesTheFloatPathsBytesForEverySample) {
  std::vector<int16_t> pcm;
  // The counter is an int because an int16_t cannot go past 32767, and the loop would not end.
  for (int v = -32768; v <= 32767; ++v) pcm.push_back(int16_t(v));
  // 1 and -1 scale to about 0.99997 and become 0, so they count as silence, while 2 becomes 1.
  // Trimming therefore keeps 2, 0, -2, which is 3 of the 9 samples.
  const std::vector<int16_t> quietEnds = {0, 1, -1, 2, 0, -2, 1, -1, 0};
  for (const std::vector<int16_t>& samples : {pcm, quietEnds}) {
    auto clip = audio::Clip::fromInt16("c", 1, 8000, samples);
    ASSERT_TRUE(clip);
    std::vector<float> floats(samples.size());
    clip->getData(floats.data(), 0, clip->samples());
    for (bool trim : {false, true}) {
      SCOPED_TRACE(trim ? "trimmed" : "whole");
      const WavBuffer straight = SaveSoundOptimize::GetWav(*clip, trim);
      const WavBuffer viaFloats = encode(floats, 1, 8000, trim);
      EXPECT_EQ(straight.length, viaFloats.length);
      EXPECT_EQ(straight.writtenSamples, viaFloats.writtenSamples);
      EXPECT_EQ(straight.buffer, viaFloats.buffer);
    }
  }
}

// The buffer must already have room: bytes are written over existing ones and its size stays 6.
// The offset moves from 1 to 1 + 3 = 4, ready for the next write.
TEST(AddDataToBuffer, AppendsAtTheOffsetAndAdvancesIt) {
  std::vector<uint8_t> buffer(6, 0);
  size_t offset = 1;
  const uint8_t bytes[] = {7, 8, 9};
  SaveSoundOptimize::AddDataToBuffer(buffer, offset, bytes);
  EXPECT_EQ(offset, 4u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{0, 7, 8, 9, 0, 0}));
}

}  // namespace
}  // namespace mb
