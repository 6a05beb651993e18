#include "platform/audio/resample.h"

#include <speex/speex_resampler.h>

#include <cmath>
#include <memory>
#include <vector>

namespace mb::audio {

namespace {

// About -95 dB of error at a few milliseconds per second of sound: far past what a meme needs, and
// cheap enough to convert a whole catalogue when it loads.
constexpr int kQuality = 3;

struct StateDeleter {
  void operator()(SpeexResamplerState* s) const { speex_resampler_destroy(s); }
};
using State = std::unique_ptr<SpeexResamplerState, StateDeleter>;

// Runs `frames` interleaved frames from `in` through the converter, appending to `out`.
bool feed(SpeexResamplerState* state, const int16_t* in, spx_uint32_t frames, int channels, std::vector<int16_t>& out,
          size_t& made) {
  while (frames > 0) {
    spx_uint32_t used = frames;
    spx_uint32_t room = spx_uint32_t((out.size() - made) / size_t(channels));
    if (room == 0) return true;  // the output has its full length
    if (speex_resampler_process_interleaved_int(state, in, &used, out.data() + made, &room) != RESAMPLER_ERR_SUCCESS)
      return false;
    made += size_t(room) * size_t(channels);
    in += size_t(used) * size_t(channels);
    frames -= used;
    if (used == 0 && room == 0) return false;
  }
  return true;
}

}  // namespace

ClipPtr resampleClip(const ClipPtr& clip, int rate) {
  if (!clip || rate <= 0 || clip->frequency() == rate) return clip;
  const int channels = clip->channels();
  int error = 0;
  State state(speex_resampler_init(spx_uint32_t(channels), spx_uint32_t(clip->frequency()), spx_uint32_t(rate),
                                   kQuality, &error));
  if (!state) return nullptr;
  // The filter's delay is dropped at the start and flushed with silence at the end, so the output
  // lines up with the input and lasts as long.
  speex_resampler_skip_zeros(state.get());
  const size_t frames = size_t(std::llround(double(clip->samples()) * rate / clip->frequency()));
  if (frames == 0) return nullptr;
  std::vector<int16_t> pcm(frames * size_t(channels));
  size_t made = 0;
  const std::vector<int16_t> silence(size_t(speex_resampler_get_input_latency(state.get()) + 1) * size_t(channels));
  if (!feed(state.get(), clip->pcm(), spx_uint32_t(clip->samples()), channels, pcm, made) ||
      !feed(state.get(), silence.data(), spx_uint32_t(silence.size() / size_t(channels)), channels, pcm, made))
    return nullptr;
  pcm.resize(made);
  return Clip::fromInt16(clip->name(), channels, rate, std::move(pcm));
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
