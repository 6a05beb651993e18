// Clip: an immutable block of decoded sound, shared between the app and the mixer.
// Samples are stored interleaved as int16, so a clip costs 2 bytes per sample per channel:
// 88,200 bytes per second for mono 44.1 kHz, 176,400 for stereo.
// Threading: a Clip never changes after it is made, so any thread may read it. The mixer reads
// clips through raw pointers while the main thread keeps them alive (see System).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mb::audio {

class Clip;
using ClipPtr = std::shared_ptr<const Clip>;

// EBU R128 figures of a clip: integrated loudness in LUFS and true peak in dBTP. A silent clip has an
// integrated loudness of minus infinity.
struct Loudness {
  double integrated = 0.0;
  double truePeak = 0.0;
  bool measured = false;
};

class Clip {
 public:
  // Both return null when channels is not 1 or 2, the rate is not positive, or the sample count is
  // not a whole number of frames. Floats are clamped to [-1, 1] and rounded to 16 bits.
  static ClipPtr fromFloats(std::string name, int channels, int sampleRate, std::span<const float> interleaved);
  static ClipPtr fromInt16(std::string name, int channels, int sampleRate, std::vector<int16_t> interleaved);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return rate_; }
  size_t samples() const { return frames_; }  // per channel
  double length() const { return double(frames_) / rate_; }

  // Copies up to `frames` interleaved frames from `offsetFrames` on, as floats in [-1, 1).
  // Returns the number of frames written (fewer near the end, 0 past it).
  size_t getData(float* out, size_t offsetFrames, size_t frames) const;

  const int16_t* pcm() const { return pcm_.data(); }
  // Unmeasured unless the clip came through withLoudness().
  const Loudness& loudness() const { return loudness_; }
  // The clip with its loudness figures. A clip nobody else holds yet is given them in place; a shared
  // one is copied, so a clip another thread may read never changes.
  static ClipPtr withLoudness(ClipPtr clip, const Loudness& loudness);
  // Heap and object bytes this clip holds.
  size_t memoryBytes() const;

  // Only the factories above can name Key, so every clip has a valid shape.
  class Key {
    friend class Clip;
    Key() = default;
  };
  Clip(Key, std::string name, int channels, int rate, std::vector<int16_t> pcm);

 private:
  std::string name_;
  int channels_;
  int rate_;
  size_t frames_;
  std::vector<int16_t> pcm_;
  Loudness loudness_;
};

inline constexpr float kInt16ToFloat = 1.0f / 32768.0f;

}  // namespace mb::audio
