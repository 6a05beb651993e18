#include "platform/audio/resample.h"

#include <samplerate.h>

#include <cmath>
#include <memory>
#include <vector>

namespace mb::audio {

namespace {

// About -100 dB of error at 8 ms per second of sound, flat to 80% of the lower Nyquist frequency
// (17.6 kHz from 44.1 kHz); the better converters cost 2 to 9 times that for nothing a meme needs.
constexpr int kConverter = SRC_SINC_FASTEST;
// Converted in chunks, so the float copies stay small whatever the clip's length.
constexpr long kChunkFrames = 8192;

struct StateDeleter {
  void operator()(SRC_STATE* s) const { src_delete(s); }
};

// Feeds the clip through `state` chunk by chunk into 16-bit `pcm`; false when the converter fails.
bool convert(SRC_STATE* state, const Clip& clip, double ratio, std::vector<int16_t>& pcm) {
  const int channels = clip.channels();
  const long total = long(clip.samples());
  const long outChunk = long(std::ceil(double(kChunkFrames) * ratio)) + 64;
  std::vector<float> in(size_t(kChunkFrames * channels));
  std::vector<float> out(size_t(outChunk * channels));
  pcm.reserve(size_t(std::ceil(double(total) * ratio) + 1) * size_t(channels));
  long at = 0;
  for (;;) {
    const long frames = std::min(kChunkFrames, total - at);
    src_short_to_float_array(clip.pcm() + at * channels, in.data(), int(frames * channels));
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = frames;
    data.data_out = out.data();
    data.output_frames = outChunk;
    data.end_of_input = at + frames == total;
    data.src_ratio = ratio;
    if (src_process(state, &data) != 0) return false;
    const size_t made = size_t(data.output_frames_gen * channels);
    const size_t from = pcm.size();
    pcm.resize(from + made);
    src_float_to_short_array(out.data(), pcm.data() + from, int(made));
    at += data.input_frames_used;
    // Past the last input frame the converter drains its filter over calls without new input.
    if (data.end_of_input && data.output_frames_gen == 0) return true;
  }
}

}  // namespace

ClipPtr resampleClip(const ClipPtr& clip, int rate) {
  if (!clip || rate <= 0 || clip->frequency() == rate) return clip;
  int error = 0;
  std::unique_ptr<SRC_STATE, StateDeleter> state(src_new(kConverter, clip->channels(), &error));
  if (!state) return nullptr;
  std::vector<int16_t> pcm;
  if (!convert(state.get(), *clip, double(rate) / double(clip->frequency()), pcm) || pcm.empty()) return nullptr;
  return Clip::fromInt16(clip->name(), clip->channels(), rate, std::move(pcm));
}

DecodeResult atRate(DecodeResult decoded, int rate) {
  if (!decoded.ok()) return decoded;
  const int from = decoded.clip->frequency();
  ClipPtr converted = resampleClip(decoded.clip, rate);
  if (!converted)
    return {nullptr, "cannot convert " + std::to_string(from) + " Hz sound to " + std::to_string(rate) + " Hz"};
  return {std::move(converted), {}};
}

}  // namespace mb::audio
