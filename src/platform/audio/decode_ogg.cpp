/*
 * Decodes an Ogg Vorbis stream held in memory into a 16-bit clip. vorbisfile pulls its bytes
 * through three callbacks that share one MemoryFile cursor, and decodeOgg appends each decoded
 * block to a single sample vector. Failures come back as a null clip with a message. The input
 * bytes are borrowed and must stay valid for the whole call.
 */
#include "platform/audio/decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace mb::audio {

namespace {

struct MemoryFile {
  const unsigned char* data;
  size_t size;
  // Never passes `size`: reads clamp to what is left and seeks beyond it are refused, so `size -
  // at` cannot wrap.
  size_t at = 0;
};

size_t readMemory(void* out, size_t itemSize, size_t items, void* handle) {
  auto* f = static_cast<MemoryFile*>(handle);
  if (itemSize == 0) return 0;
  // Whole items only, like fread: with 10 bytes left and an itemSize of 4, n is 2 and the cursor
  // moves by 8.
  const size_t n = std::min(items, (f->size - f->at) / itemSize);
  if (n > 0) std::memcpy(out, f->data + f->at, n * itemSize);
  f->at += n * itemSize;
  return n;
}

int seekMemory(void* handle, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(handle);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->at) : ogg_int64_t(f->size);
  const ogg_int64_t target = base + offset;
  // A target equal to `size` is valid, because vorbisfile seeks to the end to learn the stream's
  // length.
  if (target < 0 || target > ogg_int64_t(f->size)) return -1;
  f->at = size_t(target);
  return 0;
}

long tellMemory(void* handle) { return long(static_cast<MemoryFile*>(handle)->at); }

std::string vorbisError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis stream";
    case OV_EBADHEADER:
      return "Ogg Vorbis header is damaged";
    case OV_EVERSION:
      return "Ogg Vorbis version is not supported";
    case OV_EREAD:
      return "Ogg Vorbis data cannot be read";
    case OV_EFAULT:
      return "Ogg Vorbis decoder fault";
    case OV_HOLE:
      return "Ogg Vorbis stream has a gap";
    case OV_EBADLINK:
      return "Ogg Vorbis stream has a damaged link";
    default:
      return "Ogg Vorbis decode failed (" + std::to_string(code) + ")";
  }
}

struct OpenFile {
  OggVorbis_File vf;
  bool open = false;
  ~OpenFile() {
    if (open) ov_clear(&vf);
  }
};

}  // namespace

DecodeResult decodeOgg(const void* data, size_t size, std::string name) {
  MemoryFile file{static_cast<const unsigned char*>(data), size};
  // No close callback, since the memory still belongs to the caller.
  const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
  // Declared after `file`, so it is destroyed first, while the callbacks' handle still exists.
  OpenFile f;
  if (const int rc = ov_open_callbacks(&file, &f.vf, nullptr, 0, callbacks); rc != 0) return {nullptr, vorbisError(rc)};
  f.open = true;
  const vorbis_info* info = ov_info(&f.vf, -1);
  if (!info) return {nullptr, "Ogg Vorbis stream has no header"};
  const int channels = info->channels;
  const long rate = info->rate;
  if (channels != 1 && channels != 2)
    return {nullptr, "Ogg Vorbis with " + std::to_string(channels) + " channels is not supported"};

  std::vector<int16_t> pcm;
  // Only a hint to save regrowth: a total of zero or an error code skips it, and the vector then
  // grows as blocks arrive.
  if (const ogg_int64_t frames = ov_pcm_total(&f.vf, -1); frames > 0) pcm.reserve(size_t(frames) * size_t(channels));
  char buffer[16384];
  for (;;) {
    int link = 0;
    // Asks for little-endian, 2-byte, signed samples. The result counts bytes, often fewer than
    // the buffer holds.
    const long bytes = ov_read(&f.vf, buffer, sizeof(buffer), 0, 2, 1, &link);
    if (bytes == 0) break;
    if (bytes == OV_HOLE) continue;  // a damaged or missing page: vorbisfile resyncs after it
    if (bytes < 0) return {nullptr, vorbisError(int(bytes))};
    // Chained streams may switch format at each link, but a clip has one channel count and one
    // rate.
    const vorbis_info* now = ov_info(&f.vf, link);
    if (!now || now->channels != channels || now->rate != rate)
      return {nullptr, "Ogg Vorbis stream changes format midway"};
    const size_t at = pcm.size();
    // For stereo, 4096 bytes add 2048 values, which is 1024 frames.
    pcm.resize(at + size_t(bytes) / sizeof(int16_t));
    std::memcpy(pcm.data() + at, buffer, size_t(bytes) / sizeof(int16_t) * sizeof(int16_t));
  }
  if (pcm.empty()) return {nullptr, "Ogg Vorbis stream has no audio"};
  return {Clip::fromInt16(std::move(name), channels, int(rate), std::move(pcm)), {}};
}

}  // namespace mb::audio
