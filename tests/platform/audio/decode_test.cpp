/*
 * Checks that WAV, MP3 and Ogg data decode into 16-bit clips, from memory and from files. WAV
 * input is mostly assembled with WavBuilder, whose calls must follow the order of the file and end
 * in done(). Compressed input comes from fixtures, which tests cut, patch or prefix to reach a
 * given failure. A result is either ok() with a clip or carries an error text, and many tests
 * match a fragment of that text, so a refusal for the wrong reason also fails.
 */
#include "platform/audio/decode.h"

#include "support/testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace mb::audio {
namespace {

std::filesystem::path fixture(const std::string& name) { return testing::sourceDir() / "tests/fixtures/audio" / name; }

std::vector<char> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// samples() counts frames, so the buffer needs that many values times the channel count to hold
// the interleaved output.
std::vector<float> floatsOf(const Clip& clip) {
  std::vector<float> out(clip.samples() * size_t(clip.channels()));
  EXPECT_EQ(clip.getData(out.data(), 0, clip.samples()), clip.samples());
  return out;
}

// The loop runs over the length of a and indexes b with it, so the caller must first make sure
// that both have the same length. An empty a would divide zero by zero.
double rmsDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / double(a.size()));
}

// A WAV file in memory, chunk by chunk, so a test can add odd chunks or lie about sizes.
struct WavBuilder {
  std::vector<uint8_t> bytes;

  // RIFF numbers are little-endian, so the low byte goes first: 0xFFFE is stored as FE FF. u32
  // builds on this by writing its low half first.
  void u16(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void tag(const char* t) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(t[i]));
  }
  void raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }

  WavBuilder() {
    tag("RIFF");
    u32(0);  // patched by done()
    tag("WAVE");
  }
  WavBuilder& fmt(uint16_t format, int channels, uint32_t rate, int bits) {
    tag("fmt ");
    u32(16);
    u16(format);
    u16(uint16_t(channels));
    u32(rate);
    // Bytes per second. The product is taken in 64 bits because the 4 GHz case, at 2 bytes a
    // frame, gives 8000000000; the cast then keeps the low 32 bits.
    u32(uint32_t(uint64_t(rate) * uint64_t(channels * bits / 8)));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    return *this;
  }
  // WAVE_FORMAT_EXTENSIBLE: the real format tag leads the sub-format GUID.
  WavBuilder& fmtExtensible(uint16_t format, int channels, int rate, int bits) {
    tag("fmt ");
    // 16 bytes of basic format, 2 for the extension size and 22 for the extension: valid bits 2,
    // channel mask 4, GUID 16.
    u32(40);
    u16(0xFFFE);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    u16(22);              // extension size
    u16(uint16_t(bits));  // valid bits
    u32(3);               // channel mask
    u16(format);
    for (int i = 0; i < 14; ++i) bytes.push_back(0);  // rest of the GUID
    return *this;
  }
  // claimedSize goes into the header while size bytes are really appended, so the two can
  // disagree. An odd chunk gets a pad byte that its size field does not count: 3 bytes of data
  // take 4 in the file, and a reader that ignores this looks for the next chunk one byte early.
  WavBuilder& chunk(const char* id, const void* data, size_t size, uint32_t claimedSize) {
    tag(id);
    u32(claimedSize);
    raw(data, size);
    if (size & 1) bytes.push_back(0);
    return *this;
  }
  WavBuilder& chunk(const char* id, const void* data, size_t size) { return chunk(id, data, size, uint32_t(size)); }
  // The RIFF size leaves out the 8 bytes of the tag and the size field itself. It can only be
  // known once the chunks are in, so this call comes last.
  std::vector<uint8_t> done() {
    const uint32_t riff = uint32_t(bytes.size() - 8);
    std::memcpy(bytes.data() + 4, &riff, 4);
    return bytes;
  }
};

DecodeResult decode(const std::vector<uint8_t>& wav) { return decodeWav(wav.data(), wav.size(), "w"); }

TEST(DecodeWav, SixteenBitRoundTripIsExact) {
  const std::vector<int16_t> pcm = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
  const char note[] = "odd";  // a 3-byte chunk: unknown, padded, skipped
  // The unknown chunk comes before fmt, so the decoder has to step over it and its pad byte to
  // find the format. The 16 data bytes are eight samples, or four stereo frames.
  const auto wav = WavBuilder().chunk("LIST", note, 3).fmt(1, 2, 32000, 16).chunk("data", pcm.data(), 16).done();
  const DecodeResult r = decode(wav);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.clip->channels(), 2);
  EXPECT_EQ(r.clip->frequency(), 32000);
  EXPECT_EQ(r.clip->samples(), 4u);
  EXPECT_EQ(std::vector<int16_t>(r.clip->pcm(), r.clip->pcm() + 8), pcm);
}

TEST(DecodeWav, FloatRoundTripKeepsSixteenBitPrecision) {
  std::vector<float> samples;
  for (int i = 0; i < 100; ++i) samples.push_back(std::sin(i * 0.3f) * 0.9f);
  samples.push_back(1.5f);  // out of range: clamped
  const auto wav = WavBuilder().fmt(3, 1, 44100, 32).chunk("data", samples.data(), samples.size() * 4).done();
  const DecodeResult r = decode(wav);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.clip->samples(), samples.size());
  const std::vector<float> back = floatsOf(*r.clip);
  // Rounding to the nearest step of 1/32768 is off by at most half a step. The loop stops before
  // the last sample, which is clamped and so checked separately.
  for (size_t i = 0; i + 1 < samples.size(); ++i) EXPECT_NEAR(back[i], samples[i], 0.5 / 32768) << i;
  // 1.5 is clamped to 32767, which reads back as 32767/32768, one step below 1.0.
  EXPECT_NEAR(back.back(), 1.0f, 1.0 / 32768);
}

TEST(DecodeWav, ReadsExtensibleHeaders) {
  const float samples[4] = {0.25f, -0.25f, 0.5f, -0.5f};
  const auto wav = WavBuilder().fmtExtensible(3, 2, 48000, 32).chunk("data", samples, sizeof(samples)).done();
  const DecodeResult r = decode(wav);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.clip->channels(), 2);
  EXPECT_EQ(floatsOf(*r.clip), std::vector<float>(samples, samples + 4));
}

TEST(DecodeWav, RejectsMalformedFiles) {
  const int16_t pcm[4] = {1, 2, 3, 4};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // The third field is a fragment the error must contain. The overrun case claims 800 data bytes
  // but holds 8, and the no-fmt case puts data first, when its samples cannot be interpreted yet.
  // The last rate does not fit a signed 32-bit integer, so its message also shows that the rate is
  // not printed as a negative number.
  const Case cases[] = {
      {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE file"},
      {"data runs past the end", WavBuilder().fmt(1, 1, 8000, 16).chunk("data", pcm, 8, 800).done(),
       "runs past the end"},
      {"no fmt", WavBuilder().chunk("data", pcm, 8).done(), "before its fmt"},
      {"no data", WavBuilder().fmt(1, 1, 8000, 16).done(), "no data chunk"},
      {"24-bit", WavBuilder().fmt(1, 1, 8000, 24).chunk("data", pcm, 6).done(), "24-bit"},
      {"6 channels", WavBuilder().fmt(1, 6, 8000, 16).chunk("data", pcm, 8).done(), "6 channels"},
      {"A-law", WavBuilder().fmt(6, 1, 8000, 8).chunk("data", pcm, 8).done(), "format 6"},
      {"empty data", WavBuilder().fmt(1, 1, 8000, 16).chunk("data", pcm, 0).done(), "no samples"},
      {"1 Hz", WavBuilder().fmt(1, 1, 1, 16).chunk("data", pcm, 8).done(), "rate 1 Hz is outside"},
      {"7999 Hz", WavBuilder().fmt(1, 1, 7999, 16).chunk("data", pcm, 8).done(), "rate 7999 Hz"},
      {"384001 Hz", WavBuilder().fmt(1, 1, 384001, 16).chunk("data", pcm, 8).done(), "rate 384001 Hz"},
      {"4 GHz", WavBuilder().fmt(1, 1, 4000000000u, 16).chunk("data", pcm, 8).done(), "rate 4000000000 Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodeResult r = decode(c.bytes);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

// A compressed fixture, the WAV it is compared with, the shape expected of the result, and the RMS
// difference it must stay under, on a scale where full amplitude is 1.0.
struct Twin {
  const char* compressed;
  const char* wav;
  int channels;
  int rate;
  double rmsTolerance;
};

class CompressedFixture : public ::testing::TestWithParam<Twin> {};

// Lossy decoding lands close to the source WAV, sample for sample: same length (gapless), same shape.
TEST_P(CompressedFixture, DecodesCloseToItsWavTwin) {
  const Twin& t = GetParam();
  const DecodeResult wav = loadWavFile(fixture(t.wav).string());
  const DecodeResult got = loadClipFile(fixture(t.compressed).string());
  ASSERT_TRUE(wav.ok()) << wav.error;
  ASSERT_TRUE(got.ok()) << got.error;
  EXPECT_EQ(got.clip->channels(), t.channels);
  EXPECT_EQ(got.clip->frequency(), t.rate);
  // Fatal on purpose: rmsDifference below would read past the shorter vector if the lengths
  // differed.
  ASSERT_EQ(got.clip->samples(), wav.clip->samples());
  EXPECT_DOUBLE_EQ(got.clip->length(), wav.clip->length());
  EXPECT_LT(rmsDifference(floatsOf(*got.clip), floatsOf(*wav.clip)), t.rmsTolerance);
  // The clip takes its name from the file without folder or extension, so tone440_mono22k.mp3
  // becomes tone440_mono22k.
  EXPECT_EQ(got.clip->name(), std::filesystem::path(t.compressed).stem().string());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CompressedFixture,
                         ::testing::Values(Twin{"tone440_mono22k.mp3", "tone440_mono22k.wav", 1, 22050, 0.02},
                                           Twin{"chord_stereo44k.mp3", "chord_stereo44k.wav", 2, 44100, 0.02},
                                           Twin{"tone440_mono22k.ogg", "tone440_mono22k.wav", 1, 22050, 0.02},
                                           Twin{"chord_stereo44k.ogg", "chord_stereo44k.wav", 2, 44100, 0.02}));

TEST(Decoders, GarbageGivesAnError) {
  std::vector<uint8_t> noise(4096);
  uint32_t x = 12345;
  // A multiplicative generator with a fixed seed, so the noise is the same on each run. The state
  // wraps at 32 bits and its top byte is used, as the low bits of such a generator repeat quickly.
  for (uint8_t& b : noise) b = uint8_t((x = x * 1664525u + 1013904223u) >> 24);
  const std::string text = "<html>404 not found</html>";
  struct Case {
    const char* what;
    DecodeResult (*decode)(const void*, size_t, std::string);
  };
  for (const Case& c : {Case{"mp3", decodeMp3}, Case{"wav", decodeWav}, Case{"ogg", decodeOgg}}) {
    SCOPED_TRACE(c.what);
    // The empty vector matters because its data() may be null, so the decoders must check the size
    // before they read.
    for (const auto& bytes : {std::vector<uint8_t>(text.begin(), text.end()), noise, std::vector<uint8_t>()}) {
      const DecodeResult r = c.decode(bytes.data(), bytes.size(), "junk");
      EXPECT_FALSE(r.ok());
      EXPECT_FALSE(r.error.empty());
    }
  }
}

TEST(Decoders, TruncatedOggAndMp3KeepWhatDecodesOrFailCleanly) {
  for (const char* name : {"chord_stereo44k.mp3", "chord_stereo44k.ogg"}) {
    SCOPED_TRACE(name);
    const std::vector<char> whole = readBytes(fixture(name));
    const DecodeResult full = loadClipFile(fixture(name).string());
    ASSERT_TRUE(full.ok()) << full.error;
    // Ten bytes hold next to nothing, while half the file holds real audio. A decoder may return
    // the shorter part or an error, but it must not report the full length or fail without a
    // message.
    for (size_t cut : {size_t(10), whole.size() / 2}) {
      const DecodeResult r = std::string(name).ends_with(".mp3") ? decodeMp3(whole.data(), cut, "cut")
                                                                  : decodeOgg(whole.data(), cut, "cut");
      if (r.ok()) {
        EXPECT_LT(r.clip->samples(), full.clip->samples());
      } else {
        EXPECT_FALSE(r.error.empty());
      }
    }
  }
}

TEST(Decoders, FilesReportWhatWentWrong) {
  testing::TempDir dir;
  EXPECT_NE(loadClipFile((dir / "missing.wav").string()).error.find("cannot open"), std::string::npos);
  // notes.txt is never created, so this message shows that the type is judged from the extension
  // before a missing file is reported.
  EXPECT_NE(loadClipFile((dir / "notes.txt").string()).error.find("unknown audio file type"), std::string::npos);
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // load. The upper-case extension must still select the Ogg decoder, which then names its format
  // in the error.
  std::ofstream(dir / "fake.OGG") << "not audio";
  const DecodeResult r = loadClipFile((dir / "fake.OGG").string());
  EXPECT_NE(r.error.find("Ogg"), std::string::npos) << r.error;
}

// The fixture with the frame count of its Info tag replaced, cut to `keep` bytes.
std::vector<char> mp3ClaimingFrames(uint32_t frames, size_t keep) {
  std::vector<char> bytes = readBytes(fixture("chord_stereo44k.mp3"));
  const std::string_view view(bytes.data(), bytes.size());
  const size_t tag = view.find("Info");
  EXPECT_NE(tag, std::string_view::npos);
  EXPECT_TRUE(bytes[tag + 7] & 1) << "the tag holds a frame count";
  // The count follows the four tag letters and four flag bytes, most significant byte first:
  // 0x7FFFFFFF is written as 7F FF FF FF. Bit 0 of the last flag byte, checked above, says that
  // the count is present.
  for (int i = 0; i < 4; ++i) bytes[tag + 8 + i] = char(frames >> (24 - 8 * i));
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

// A header that lies about the length costs no memory: what counts is what decodes, within the limit.
TEST(DecodeMp3, AHeaderClaimingAHugeLengthIsRefusedWithoutAllocatingIt) {
  // 425 bytes keep the 417-byte Info frame and only 8 bytes of the next one, so the claim stands
  // almost alone. The larger size leaves far more of the body to decode, and a value past the end
  // of the file keeps it whole.
  for (size_t keep : {size_t(425), size_t(100000)}) {
    const std::vector<char> bytes = mp3ClaimingFrames(0x7FFFFFFF, keep);
    const DecodeResult r = decodeMp3(bytes.data(), bytes.size(), "liar");
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
  }
  const std::vector<char> whole = mp3ClaimingFrames(0x7FFFFFFF, 100000);
  EXPECT_NE(decodeMp3(whole.data(), whole.size(), "liar").error.find("samples its header claims"), std::string::npos);
}

TEST(DecodeMp3, ACutBodyIsAnErrorWhenTheHeaderGivesTheLength) {
  const std::vector<char> whole = readBytes(fixture("chord_stereo44k.mp3"));
  // The Info tag sits near the start and survives the cut, so the decoder still knows the full
  // length and can tell that the samples run out early.
  const DecodeResult r = decodeMp3(whole.data(), whole.size() / 3, "cut");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("ends after"), std::string::npos) << r.error;
}

// The fixture without its first frame, the Info tag that gives the length: what a plain encoder writes.
// That frame is MPEG 1 layer III at 128 kbit/s and 44.1 kHz without padding: 144 * 128000 / 44100 bytes.
std::vector<char> mp3WithoutInfoTag() {
  std::vector<char> bytes = readBytes(fixture("chord_stereo44k.mp3"));
  // 144 * 128000 / 44100 is 417.96, and an unpadded frame drops the fraction. The checks below
  // confirm that the tag lies in this frame and that another frame starts right after it, so the
  // erase ends on a frame boundary.
  constexpr size_t kInfoFrame = 417;
  EXPECT_EQ(std::string_view(bytes.data(), 3), "\xFF\xFB\x90");
  EXPECT_EQ(std::string_view(bytes.data() + 36, 4), "Info");
  EXPECT_EQ(std::string_view(bytes.data() + kInfoFrame, 2), "\xFF\xFB") << "the next frame follows";
  bytes.erase(bytes.begin(), bytes.begin() + long(kInfoFrame));
  return bytes;
}

TEST(DecodeMp3, ABodyCutInsideAFrameIsAnErrorWithoutAnInfoTag) {
  const std::vector<char> whole = mp3WithoutInfoTag();
  // With a tag left over, the decoder could learn the length from it, and the cuts below would
  // test the wrong path.
  ASSERT_EQ(std::string_view(whole.data(), whole.size()).find("Info"), std::string_view::npos);
  const DecodeResult full = decodeMp3(whole.data(), whole.size(), "whole");
  ASSERT_TRUE(full.ok()) << full.error;
  // The first cut loses a single byte, the smallest damage possible, and must still be noticed
  // from the incomplete last frame alone.
  for (size_t keep : {whole.size() - 1, whole.size() * 2 / 3, whole.size() / 3}) {
    SCOPED_TRACE(keep);
    const DecodeResult r = decodeMp3(whole.data(), keep, "cut");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("cut off"), std::string::npos) << r.error;
  }
}

TEST(DecodeMp3, AStreamPastTheLengthLimitIsRefused) {
  const std::vector<char> bytes = readBytes(fixture("chord_stereo44k.mp3"));
  const DecodeResult whole = decodeMp3(bytes.data(), bytes.size(), "whole");
  ASSERT_TRUE(whole.ok()) << whole.error;
  // The limit is set from the real length of the clip: 0.01 s above it must pass and half of it
  // must fail, so the test holds whatever the fixture's duration is.
  const DecodeResult fits = decodeMp3(bytes.data(), bytes.size(), "fits", {.maxSeconds = whole.clip->length() + 0.01});
  EXPECT_TRUE(fits.ok()) << fits.error;
  const DecodeResult over = decodeMp3(bytes.data(), bytes.size(), "over", {.maxSeconds = whole.clip->length() / 2});
  EXPECT_FALSE(over.ok());
  EXPECT_NE(over.error.find("longer than the limit"), std::string::npos) << over.error;
}

TEST(DecodeMp3, OnlyMpegAudioDecodes) {
  const std::vector<char> wav = readBytes(fixture("chord_stereo44k.wav"));
  // The WAV bytes go straight to the MP3 decoder, without the choice by extension that
  // loadClipFile makes.
  const DecodeResult r = decodeMp3(wav.data(), wav.size(), "wav");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("not MPEG audio"), std::string::npos) << r.error;
  // An ID3v2 tag before the first frame is fine.
  std::vector<char> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
  const std::vector<char> mp3 = readBytes(fixture("chord_stereo44k.mp3"));
  // The ten-byte tag header announces a body of 5, met by the five zeros after it, so the first
  // MPEG frame starts at byte 15.
  tagged.insert(tagged.end(), mp3.begin(), mp3.end());
  const DecodeResult withTag = decodeMp3(tagged.data(), tagged.size(), "tagged");
  EXPECT_TRUE(withTag.ok()) << withTag.error;
}

TEST(Decoders, OnlyARegularFileOfBoundedSizeIsRead) {
  testing::TempDir dir;
  // A directory with a .wav name: the extension alone must not get it opened as audio.
  std::filesystem::create_directories(dir / "folder.wav" / "inside");
  const DecodeResult folder = loadWavFile((dir / "folder.wav").string());
  EXPECT_NE(folder.error.find("is not a regular file"), std::string::npos) << folder.error;
  // Sparse: claims 2^40 bytes and holds none.
  { std::ofstream(dir / "huge.wav") << "RIFF"; }
  std::filesystem::resize_file(dir / "huge.wav", std::uintmax_t(1) << 40);
  const DecodeResult huge = loadWavFile((dir / "huge.wav").string());
  EXPECT_NE(huge.error.find("past the limit"), std::string::npos) << huge.error;
}

TEST(DecodeMp3, ManyThreadsDecodeAtOnce) {
  const std::vector<char> bytes = readBytes(fixture("chord_stereo44k.mp3"));
  const DecodeResult reference = decodeMp3(bytes.data(), bytes.size(), "ref");
  ASSERT_TRUE(reference.ok()) << reference.error;
  // Sized before the threads start, because they keep references to its elements and growing the
  // vector would invalidate them. The threads share only the input bytes, which they just read,
  // and write to separate results.
  std::vector<DecodeResult> results(8);
  std::vector<std::thread> threads;
  for (DecodeResult& r : results)
    threads.emplace_back([&bytes, &r] {
      for (int i = 0; i < 20; ++i) r = decodeMp3(bytes.data(), bytes.size(), "t");
    });
  // The results may be read only after the joins; before that the threads are still assigning to
  // them.
  for (std::thread& t : threads) t.join();
  // The fixture is stereo, so the number of 16-bit values is twice the frame count.
  const size_t n = reference.clip->samples() * 2;
  for (const DecodeResult& r : results) {
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(std::vector<int16_t>(r.clip->pcm(), r.clip->pcm() + n),
              std::vector<int16_t>(reference.clip->pcm(), reference.clip->pcm() + n));
  }
}

}  // namespace
}  // namespace mb::audio
