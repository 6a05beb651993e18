// Decoders: compressed or file bytes in, a Clip out. Each call is self-contained (its own library
// handle, no shared state), so any thread may decode, several at once.
// Errors come back in the result; garbage input gives an error, never a crash.
#pragma once

#include "platform/audio/clip.h"

#include <cstddef>
#include <string>

namespace mb::audio {

// How much a decoder may make of untrusted bytes: a compressed body is refused when it would decode
// past this length, before the memory is spent.
struct DecodeLimits {
  double maxSeconds = 600;
};

struct [[nodiscard]] DecodeResult {
  ClipPtr clip;       // null on failure
  std::string error;  // empty on success
  bool ok() const { return clip != nullptr; }
};

// MP3 through libmpg123, gapless (encoder delay and padding removed when the stream says how much).
// The data must open with an ID3v2 tag or an MPEG frame; a stream whose header gives its exact length
// must decode to that length (a cut body is an error, not a shorter sound).
DecodeResult decodeMp3(const void* data, size_t size, std::string name, const DecodeLimits& limits);
DecodeResult decodeMp3(const void* data, size_t size, std::string name);  // with the default limits
// RIFF WAVE with 16-bit PCM or 32-bit float samples, mono or stereo, at 8,000 to 384,000 Hz; unknown
// chunks are skipped.
DecodeResult decodeWav(const void* data, size_t size, std::string name);
// Ogg Vorbis through libvorbisfile, mono or stereo.
DecodeResult decodeOgg(const void* data, size_t size, std::string name);

// Only a regular file of at most 256 MB is read; anything else is an error.
// A WAV file; the clip is named after the file's stem.
DecodeResult loadWavFile(const std::string& path);
// A .ogg, .mp3 or .wav file (by extension, any case); the clip is named after the file's stem.
DecodeResult loadClipFile(const std::string& path);

}  // namespace mb::audio
