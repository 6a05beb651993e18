#include "platform/audio/decode.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <iterator>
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

}  // namespace

DecodeResult decodeMp3(const void* data, size_t size, std::string name) {
  int err = MPG123_OK;
  Handle h(mpg123_new(nullptr, &err));
  if (!h) return {nullptr, std::string("MP3 decoder unavailable: ") + mpg123_plain_strerror(err)};
  if (!configure(h.get())) return {nullptr, mpgError("setup failed", h.get())};
  MemoryFile file{static_cast<const unsigned char*>(data), size};
  if (mpg123_replace_reader_handle(h.get(), readMemory, seekMemory, nullptr) != MPG123_OK ||
      mpg123_open_handle(h.get(), &file) != MPG123_OK)
    return {nullptr, mpgError("open failed", h.get())};

  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK)
    return {nullptr, "not an MP3 stream (" + std::string(mpg123_strerror(h.get())) + ")"};

  // With a known length the buffer is sized once; a probe read past it finds the end without a grow.
  std::vector<int16_t> pcm;
  if (const off_t frames = mpg123_length(h.get()); frames > 0) pcm.resize(size_t(frames) * size_t(channels));
  size_t filled = 0;
  int16_t probe[4608];
  for (;;) {
    const bool full = filled == pcm.size();
    int16_t* out = full ? probe : pcm.data() + filled;
    const size_t room = full ? std::size(probe) : pcm.size() - filled;
    size_t bytes = 0;
    const int rc = mpg123_read(h.get(), out, room * sizeof(int16_t), &bytes);
    const size_t got = bytes / sizeof(int16_t);
    if (full) {
      pcm.insert(pcm.end(), probe, probe + got);
      filled = pcm.size();
    } else {
      filled += got;
    }
    if (rc == MPG123_DONE) break;
    if (rc == MPG123_NEW_FORMAT) return {nullptr, "MP3 stream changes format midway"};
    if (rc != MPG123_OK) return {nullptr, mpgError("decode failed", h.get())};
  }
  pcm.resize(filled - filled % size_t(channels));
  if (pcm.empty()) return {nullptr, "MP3 stream has no audio"};
  return {Clip::fromInt16(std::move(name), channels, int(rate), std::move(pcm)), {}};
}

}  // namespace mb::audio
