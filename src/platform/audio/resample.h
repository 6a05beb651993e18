// Sample-rate conversion of whole clips, done once when a clip is decoded so the mixer only sums.
// The speexdsp resampler's band-limited filter keeps the error far below what linear interpolation
// leaves (aliases and a dulled top end). Pure functions; any thread may call them, several at once.
#pragma once

#include "platform/audio/clip.h"
#include "platform/audio/decode.h"

namespace mb::audio {

// `clip` at `rate`, keeping its name and channels. The clip itself when it is at that rate already
// (or `rate` is 0); null when the converter fails.
ClipPtr resampleClip(const ClipPtr& clip, int rate);

// A decoder's result at `rate` (0: as decoded); a conversion failure becomes the result's error.
DecodeResult atRate(DecodeResult decoded, int rate);

}  // namespace mb::audio
