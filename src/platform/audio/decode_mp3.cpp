#include "platform/audio/decode.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace mb::audio {

namespace {

// The MP3 bytes seen as a seekable file, so libmpg123 can read the stream's length and gapless tag.
struct MemoryFile {
  const unsigned char* data;
  size_t size;
  size_t at = 0;
};

mpg123_ssize_t readMemory(void* handle, void* out, size_t bytes) {
  auto* f = static_cast<MemoryFile*>(handle);
  const size_t n = std::min(bytes, f->size - f->at);
  if (n > 0) std::memcpy(out, f->data + f->at, n);
  f->at += n;
  return mpg123_ssize_t(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(handle);
  const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(f->at) : off_t(f->size);
  const off_t target = base + offset;
  if (target < 0 || target > off_t(f->size)) return -1;
  f->at = size_t(target);
  return target;
}

struct HandleDeleter {
  void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

std::string mpgError(const char* what, mpg123_handle* h) {
  return std::string("MP3 ") + what + ": " + mpg123_strerror(h);
}

// 16-bit output at the stream's own rate and channel count: the mixer resamples, and storing what the
// decoder makes avoids a conversion pass.
bool configure(mpg123_handle* h) {
  if (mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0) != MPG123_OK) return false;
  if (mpg123_format_none(h) != MPG123_OK) return false;
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i)
    if (mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
  return true;
}

// An ID3v2 tag (its size is four 7-bit bytes) or an MPEG audio frame sync must open the body: mpg123
// would otherwise hunt for frames through any bytes at all and "decode" a WAV or a web page as noise.
size_t afterId3v2(const unsigned char* p, size_t size) {
  if (size < 10 || std::memcmp(p, "ID3", 3) != 0) return 0;
  size_t at = 10 + (size_t(p[6] & 0x7F) << 21 | size_t(p[7] & 0x7F) << 14 | size_t(p[8] & 0x7F) << 7 | size_t(p[9] & 0x7F));
  if (p[5] & 0x10) at += 10;  // footer
  return at;
}

bool startsLikeMpegAudio(const unsigned char* p, size_t size) {
  const size_t at = afterId3v2(p, size);
  return at + 2 <= size && p[at] == 0xFF && (p[at + 1] & 0xE0) == 0xE0;
}

// The length in bytes of the MPEG audio frame whose 4-byte header is at p; 0 when it is no valid header,
// or a free-format one (its length is not in the header).
size_t frameLength(const unsigned char* p) {
  static constexpr int kKbps[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},    // MPEG 1, layer I
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},       // layer II
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},       // layer III
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},       // MPEG 2 and 2.5, layer I
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},            // layer II
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};          // layer III
  static constexpr int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
  const int version = (p[1] >> 3) & 3, layerBits = (p[1] >> 1) & 3;
  const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
  const int layer = 3 - layerBits;  // 0: I, 1: II, 2: III
  const long bitsPerSecond = 1000L * kKbps[version == 3 ? 0 : 1][layer][bitrateIndex];
  const long rate = kRates[version][rateIndex];
  if (layer == 0) return size_t((12 * bitsPerSecond / rate + padding) * 4);
  const long perFrame = (layer == 2 && version != 3) ? 72 : 144;
  return size_t(perFrame * bitsPerSecond / rate + padding);
}

// True unless the frames, followed from the first one, run past the end of the body: a body cut short
// mid-frame (a Content-Length that stops early) decodes to a clip that quietly lacks its end. Trailing
// bytes after the last whole frame (an ID3v1 tag, padding) are no cut; nor is a free-format stream or
// one with junk between frames, whose frame lengths cannot be followed past it.
bool lastFrameIsWhole(const unsigned char* p, size_t size) {
  size_t at = afterId3v2(p, size);
  while (at + 4 <= size) {
    const size_t length = frameLength(p + at);
    if (length == 0) return true;
    if (length > size - at) return false;
    at += length;
  }
  return at == size || p[at] != 0xFF;  // a few bytes left that start a frame header are a cut too
}

// Room for the whole stream when its header claims a plausible length. The claim is a hint only: it is
// capped by the limit and by the most samples so many bytes can hold, and decoding still grows the buffer.
size_t reserveFor(off_t claimed, size_t bodyBytes, size_t maxFrames) {
  constexpr size_t kMostFramesPerByte = 64;  // far past the lowest MPEG bit rate
  if (claimed <= 0) return 0;
  return std::min({size_t(claimed), maxFrames, bodyBytes * kMostFramesPerByte});
}

// True when the first frame is a Xing or Info tag: only then does the stream's header state its length.
// (Without one, libmpg123 still calls the length it estimates from a scan accurate, and it is not.)
bool opensWithLengthTag(const unsigned char* p, size_t size) {
  const size_t at = afterId3v2(p, size);
  if (at + 4 > size || frameLength(p + at) == 0) return false;
  const unsigned char* frame = p + at;
  const bool mpeg1 = ((frame[1] >> 3) & 3) == 3, mono = (frame[3] >> 6) == 3, crc = (frame[1] & 1) == 0;
  const size_t side = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const size_t tag = at + 4 + (crc ? 2 : 0) + side;
  return tag + 4 <= size && (std::memcmp(p + tag, "Xing", 4) == 0 || std::memcmp(p + tag, "Info", 4) == 0);
}

// True when libmpg123 read an exact length from the stream's header: the stream must then reach it.
bool lengthIsExact(mpg123_handle* h) {
  long accurate = 0;
  double unused = 0;
  return mpg123_getstate(h, MPG123_ACCURATE, &accurate, &unused) == MPG123_OK && accurate != 0;
}

}  // namespace

DecodeResult decodeMp3(const void* data, size_t size, std::string name, const DecodeLimits& limits) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (!startsLikeMpegAudio(bytes, size)) return {nullptr, "not MPEG audio (no frame at the start of the data)"};
  int err = MPG123_OK;
  Handle h(mpg123_new(nullptr, &err));
  if (!h) return {nullptr, std::string("MP3 decoder unavailable: ") + mpg123_plain_strerror(err)};
  if (!configure(h.get())) return {nullptr, mpgError("setup failed", h.get())};
  MemoryFile file{bytes, size};
  if (mpg123_replace_reader_handle(h.get(), readMemory, seekMemory, nullptr) != MPG123_OK ||
      mpg123_open_handle(h.get(), &file) != MPG123_OK)
    return {nullptr, mpgError("open failed", h.get())};

  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK)
    return {nullptr, "not an MP3 stream (" + std::string(mpg123_strerror(h.get())) + ")"};

  // Read before decoding: at the end of the stream libmpg123 replaces the claim with what it found.
  const off_t claimed = opensWithLengthTag(bytes, size) && lengthIsExact(h.get()) ? mpg123_length(h.get()) : 0;
  const size_t maxFrames = size_t(limits.maxSeconds * double(rate));
  const size_t maxSamples = maxFrames * size_t(channels);
  std::vector<int16_t> pcm;
  pcm.reserve(reserveFor(claimed, size, maxFrames) * size_t(channels));
  int16_t chunk[4608];
  for (;;) {
    size_t got = 0;
    const int rc = mpg123_read(h.get(), chunk, sizeof chunk, &got);
    got /= sizeof(int16_t);
    if (got > maxSamples - pcm.size())
      return {nullptr, "MP3 stream is longer than the limit of " + std::to_string(limits.maxSeconds) + " seconds"};
    pcm.insert(pcm.end(), chunk, chunk + got);
    if (rc == MPG123_DONE) break;
    if (rc == MPG123_NEW_FORMAT) return {nullptr, "MP3 stream changes format midway"};
    if (rc != MPG123_OK) return {nullptr, mpgError("decode failed", h.get())};
  }
  pcm.resize(pcm.size() - pcm.size() % size_t(channels));
  if (pcm.empty()) return {nullptr, "MP3 stream has no audio"};
  if (claimed > 0 && pcm.size() / size_t(channels) != size_t(claimed))
    return {nullptr, "MP3 stream ends after " + std::to_string(pcm.size() / size_t(channels)) + " of the " +
                         std::to_string(claimed) + " samples its header claims"};
  if (!lastFrameIsWhole(bytes, size)) return {nullptr, "MP3 stream is cut off inside its last frame"};
  return {Clip::fromInt16(std::move(name), channels, int(rate), std::move(pcm)), {}};
}

DecodeResult decodeMp3(const void* data, size_t size, std::string name) {
  return decodeMp3(data, size, std::move(name), DecodeLimits{});
}

}  // namespace mb::audio
