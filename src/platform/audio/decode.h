// Decoders: compressed or file bytes in, a Clip out. Each call is self-contained (its own library
// handle, no shared state), so any thread may decode, several at once.
// Errors come back in the result; garbage input gives an error, never a crash.
#pragma once

#include "platform/audio/clip.h"

#include <cstddef>
#include <string>

namespace mb::audio {

struct [[nodiscard]] DecodeResult {
  ClipPtr clip;       // null on failure
  std::string error;  // empty on success
  bool ok() const { return clip != nullptr; }
};

// MP3 through libmpg123, gapless (encoder delay and padding removed when the stream says how much).
DecodeResult decodeMp3(const void* data, size_t size, std::string name);
// RIFF WAVE with 16-bit PCM or 32-bit float samples, mono or stereo; unknown chunks are skipped.
DecodeResult decodeWav(const void* data, size_t size, std::string name);
// Ogg Vorbis through libvorbisfile, mono or stereo.
DecodeResult decodeOgg(const void* data, size_t size, std::string name);

// A WAV file; the clip is named after the file's stem.
DecodeResult loadWavFile(const std::string& path);
// A .ogg, .mp3 or .wav file (by extension, any case); the clip is named after the file's stem.
DecodeResult loadClipFile(const std::string& path);

}  // namespace mb::audio
