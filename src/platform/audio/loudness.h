// Loudness: EBU R128 measurement of clips (libebur128) and the gain that brings a clip to a target
// loudness without letting its true peak pass a ceiling.
// Threading: pure functions over immutable clips; any thread, several at once.
#pragma once

#include "platform/audio/clip.h"

#include <optional>
#include <string>

namespace mb::audio {

inline constexpr double kDefaultTargetLufs = -16.0;
// Below the master clipper's knee (about -1.9 dBFS), so a normalised clip is never bent by it.
inline constexpr double kTruePeakCeilingDb = -2.0;

// Integrated loudness and true peak of the whole clip; nothing when libebur128 cannot measure it.
std::optional<Loudness> measureLoudness(const Clip& clip);

// The clip measured, or the clip as it was when measuring fails.
ClipPtr measured(ClipPtr clip);

// Linear gain for a clip of `loudness` to sound at `targetLufs` with its true peak at most `ceilingDb`.
// 1 for an unmeasured or silent clip.
float normalisingGain(const Loudness& loudness, double targetLufs, double ceilingDb = kTruePeakCeilingDb);

// The figures as one line of text, and back; a line that does not parse gives nothing.
std::string formatLoudness(const Loudness& loudness);
std::optional<Loudness> parseLoudness(const std::string& text);

}  // namespace mb::audio
