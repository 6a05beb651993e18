// Loudness figures are measured once and kept on disk, one line each (integrated LUFS and true peak dBTP),
// in the app data folder's "Loudness" folder: a cached sound's as "<entry file name>.loudness" (so the
// sound cache holds nothing but WAVs), a built-in sound's as "<name>-<frames>.loudness" (the frame count
// tells a changed sound from the old one). An unreadable line is measured again and rewritten; a cache
// entry removed takes its figures with it.
// Threading: any thread (files and log are thread-safe); the clip handed in must not be shared yet for
// the figures to be added without a copy.
#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/clip.h"

namespace mb {

std::filesystem::path LoudnessPath(const std::string& wavPath);
std::filesystem::path BuiltInLoudnessPath(const audio::Clip& clip);

// The clip with the figures stored at `figuresPath`, measuring and storing them when there are none.
audio::ClipPtr WithCachedLoudness(audio::ClipPtr clip, const std::filesystem::path& figuresPath);

// Removes the figures of a cache entry.
void ForgetLoudness(const std::string& wavPath);

}  // namespace mb
