// Index:
//  - commands: how Play/Stop/SetLoop/SetMute change the voices, and which bus a voice joins
//  - levels: the gliding master volume and interface level
//  - mix: one block at a time: fill the rate buses, render every voice, resample the buses, clip, feed the mic
//  - voices: walking a voice's cursor through a block, with loop wraps and clip edges
#include "platform/audio/mixer.h"

#include "platform/audio/mix_kernels.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mb::audio {

using kernels::kFixedToFloat;
using kernels::kOne;

Mixer::Mixer(int deviceRate, int maxVoices, MixTap tap, void* tapUser)
    : rate_(deviceRate),
      voices_(size_t(maxVoices)),
      active_(size_t(maxVoices)),
      cursors_(new std::atomic<uint64_t>[size_t(maxVoices)]),
      commands_(std::max<size_t>(4096, size_t(maxVoices) * 4)),
      ended_(size_t(maxVoices)),
      tap_(tap),
      tapUser_(tapUser),
      busMemory_(new float[kRateBuses * 3 * kBusFrames]) {
  assert(deviceRate > 0 && maxVoices > 0 && "a mixer needs a rate and at least one voice slot");
  for (int i = 0; i < maxVoices; ++i) cursors_[i].store(0, std::memory_order_relaxed);
  buses_[kDeviceBus].rate = deviceRate;
  buses_[kDeviceBus].step = kOne;
  buses_[kDeviceBus].mono = mono_;
  buses_[kDeviceBus].stereo = stereo_;
  for (int b = 1; b <= kRateBuses; ++b) {
    buses_[b].mono = busMemory_.get() + size_t(b - 1) * 3 * kBusFrames;
    buses_[b].stereo = buses_[b].mono + kBusFrames;
  }
}

void Mixer::applyCommands() noexcept {
  Command c;
  while (commands_.pop(c)) {
    assert(c.slot < voices_.size() && "command for a slot that does not exist");
    Voice& v = voices_[c.slot];
    switch (c.type) {
      case Command::Type::Play:
        start(c);
        break;
      case Command::Type::Stop:
        if (v.active) retire(c.slot);
        break;
      case Command::Type::SetLoop:
        v.loop = c.loop;
        break;
      case Command::Type::SetMute:
        v.gain = c.muted ? 0.0f : v.ownGain;
        break;
      case Command::Type::SetLevels: {
        const auto frames = uint32_t(kLevelRampSeconds * rate_);
        volume_.set(c.gain, frames);
        interfaceLevel_.set(c.interfaceLevel, frames);
        break;
      }
      case Command::Type::SetMicFeed:
        feed_ = c.feed;
        feedGeneration_.store(c.feedGeneration, std::memory_order_release);
        break;
    }
  }
}

// The bus summing at `clipRate`: the device bus, one already at that rate, or a free one claimed now.
int Mixer::busFor(int clipRate) noexcept {
  if (clipRate == rate_) return kDeviceBus;
  if (clipRate > kMaxBusRatio * rate_) return kNoBus;
  int free = kNoBus;
  for (int b = 1; b <= kRateBuses; ++b) {
    if (buses_[b].voices > 0 && buses_[b].rate == clipRate) return b;
    if (buses_[b].voices == 0 && free == kNoBus) free = b;
  }
  if (free == kNoBus) return kNoBus;
  RateBus& bus = buses_[free];
  bus.rate = clipRate;
  bus.step = ((uint64_t(clipRate) << kCursorShift) + uint64_t(rate_) - 1) / uint64_t(rate_);
  bus.phase = 0;
  bus.filled = 0;
  return free;
}

void Mixer::start(const Command& c) noexcept {
  Voice& v = voices_[c.slot];
  assert(!v.active && "Play for a slot whose voice has not ended");
  const Clip& clip = *c.clip;
  assert(clip.samples() > 0 && clip.samples() < (size_t(1) << 31) && "clip length the mixer cannot index");
  v.pcm = clip.pcm();
  v.frames = uint32_t(clip.samples());
  v.end = uint64_t(v.frames) << kCursorShift;
  v.cursor = 0;
  // Rounded up, so a clip never lasts a frame longer than its length at the device rate.
  v.step = ((uint64_t(clip.frequency()) << kCursorShift) + uint64_t(rate_) - 1) / uint64_t(rate_);
  v.channels = clip.channels();
  v.group = c.group;
  if (v.group == VoiceGroup::Interface)
    v.bus = clip.frequency() == rate_ ? kDeviceBus : kNoBus;
  else
    v.bus = busFor(clip.frequency());
  if (v.bus != kNoBus) ++buses_[v.bus].voices;
  v.loop = c.loop;
  v.ownGain = c.gain;
  v.gain = c.muted ? 0.0f : c.gain;
  v.active = true;
  v.activeIndex = uint32_t(activeCount_);
  active_[activeCount_++] = c.slot;
}

void Mixer::retire(uint32_t slot) noexcept {
  Voice& v = voices_[slot];
  cursors_[slot].store(v.cursor, std::memory_order_relaxed);
  if (v.bus != kNoBus) --buses_[v.bus].voices;
  v.active = false;
  v.pcm = nullptr;
  const uint32_t moved = active_[--activeCount_];
  active_[v.activeIndex] = moved;
  voices_[moved].activeIndex = v.activeIndex;
  [[maybe_unused]] const bool pushed = ended_.push(slot);
  assert(pushed && "more ended reports than voice slots");
}

void Mixer::setInitialLevels(float volume, float interfaceLevel) {
  volume_.set(volume, 0);
  interfaceLevel_.set(interfaceLevel, 0);
}

void Mixer::Glide::set(float to, uint32_t frames) noexcept {
  from = value;
  target = to;
  total = frames;
  done = 0;
  if (frames == 0) value = to;
}

// Each frame's level is computed from the glide's start, so rounding never piles up.
void Mixer::Glide::fill(float* out, size_t n) noexcept {
  size_t i = 0;
  for (; i < n && done < total; ++i) {
    ++done;
    value = done == total ? target : from + (target - from) * (float(done) / float(total));
    out[i] = value;
  }
  std::fill(out + i, out + n, value);
}

void Mixer::mix(float* out, size_t frames) noexcept {
  applyCommands();
  float* const first = out;
  const size_t total = frames;
  while (frames > 0) {
    const size_t n = std::min(frames, kBlock);
    kernels::zero(mono_, n);
    kernels::zero(stereo_, 2 * n);
    kernels::zero(uiMono_, n);
    kernels::zero(uiStereo_, 2 * n);
    prepareBuses(n);
    for (size_t k = 0; k < activeCount_;) {
      const uint32_t slot = active_[k];
      Voice& v = voices_[slot];
      bool more;
      if (v.bus == kNoBus) {
        more = renderInterpolated(v, n);
      } else if (v.group == VoiceGroup::Interface) {
        more = renderOnBus(v, v.channels == 1 ? uiMono_ : uiStereo_, n);
      } else {
        const RateBus& bus = buses_[v.bus];
        float* dst = (v.channels == 1 ? bus.mono : bus.stereo) + bus.filled * size_t(v.channels);
        more = renderOnBus(v, dst, bus.wanted - bus.filled);
      }
      if (more) {
        ++k;
      } else {
        retire(slot);  // moves the last active voice into position k
      }
    }
    drainBuses(n);
    finishBlock(out, n);
    out += 2 * n;
    frames -= n;
  }
  for (size_t k = 0; k < activeCount_; ++k) {
    const uint32_t slot = active_[k];
    cursors_[slot].store(heardCursor(voices_[slot]), std::memory_order_relaxed);
  }
  if (tap_) tap_(tapUser_, first, total);
}

// The master output with its levels, and the memes alone for the mic feed (a full ring drops the rest:
// the feed's reader fell behind, and the audio thread never waits for it).
void Mixer::finishBlock(float* out, size_t n) noexcept {
  volume_.fill(volumes_, n);
  interfaceLevel_.fill(uiLevels_, n);
  kernels::masterOutLevelled(out, mono_, stereo_, uiMono_, uiStereo_, volumes_, uiLevels_, n, kClipKnee);
  if (!feed_) return;
  kernels::masterOut(micOut_, mono_, stereo_, n, kClipKnee);
  feed_->ring.write(micOut_, 2 * n);
}

// A voice on a rate bus is summed a frame or two ahead of the output; report where the output is.
uint64_t Mixer::heardCursor(const Voice& v) const noexcept {
  if (v.bus == kNoBus || v.bus == kDeviceBus) return v.cursor;
  const RateBus& bus = buses_[v.bus];
  const uint64_t summed = uint64_t(bus.filled) << kCursorShift;  // bus frames summed past the output
  const uint64_t at = v.cursor + bus.phase;
  if (at >= summed) return at - summed;
  return v.loop && at + v.end >= summed ? at + v.end - summed : 0;
}

// Decides how many bus frames this block reads and clears the ones not summed yet.
void Mixer::prepareBuses(size_t n) noexcept {
  buses_[kDeviceBus].filled = 0;
  buses_[kDeviceBus].wanted = n;
  for (int b = 1; b <= kRateBuses; ++b) {
    RateBus& bus = buses_[b];
    bus.live = bus.voices > 0;
    if (!bus.live) continue;
    // The block reads up to the frame after its last position, and the next block starts at the frame
    // after all n steps; when downsampling that can lie further on, and the frames between still count.
    const size_t reads = size_t((bus.phase + (n - 1) * bus.step) >> kCursorShift) + 2;
    const size_t next = size_t((bus.phase + n * bus.step) >> kCursorShift);
    bus.wanted = std::max(reads, next);
    kernels::zero(bus.mono + bus.filled, bus.wanted - bus.filled);
    kernels::zero(bus.stereo + 2 * bus.filled, 2 * (bus.wanted - bus.filled));
  }
}

// Resamples each bus into the master buses and keeps the frames the next block reads again.
void Mixer::drainBuses(size_t n) noexcept {
  for (int b = 1; b <= kRateBuses; ++b) {
    RateBus& bus = buses_[b];
    if (!bus.live) continue;
    kernels::addResampled<1>(mono_, bus.mono, bus.phase, bus.step, n);
    kernels::addResampled<2>(stereo_, bus.stereo, bus.phase, bus.step, n);
    const uint64_t next = bus.phase + n * bus.step;
    const size_t consumed = size_t(next >> kCursorShift);
    bus.phase = next & (kOne - 1);
    bus.filled = bus.wanted - consumed;
    std::memmove(bus.mono, bus.mono + consumed, bus.filled * sizeof(float));
    std::memmove(bus.stereo, bus.stereo + 2 * consumed, 2 * bus.filled * sizeof(float));
  }
}

// Adds the voice's next `frames` frames to `bus` at its own rate. False once a voice without loop has
// played its last frame.
bool Mixer::renderOnBus(Voice& v, float* bus, size_t frames) noexcept {
  const size_t stride = size_t(v.channels);
  const float gain = v.gain * kInt16ToFloat;
  size_t pos = size_t(v.cursor >> kCursorShift);
  while (frames > 0) {
    if (pos >= v.frames) {
      if (!v.loop) break;
      pos = 0;
    }
    const size_t run = std::min(frames, v.frames - pos);
    if (gain != 0.0f) kernels::addPcm(bus, v.pcm + pos * stride, run * stride, gain);
    bus += run * stride;
    pos += run;
    frames -= run;
  }
  v.cursor = uint64_t(pos) << kCursorShift;
  return v.loop || pos < v.frames;
}

namespace {

// Output frames from `cursor` on that stay below `limit`.
size_t framesBelow(uint64_t cursor, uint64_t limit, uint64_t step) {
  if (cursor >= limit) return 0;
  return size_t((limit - cursor + step - 1) / step);
}

}  // namespace

// A voice without a bus: interpolates its clip straight into the master buses.
bool Mixer::renderInterpolated(Voice& v, size_t n) noexcept {
  const bool ui = v.group == VoiceGroup::Interface;
  float* bus = v.channels == 1 ? (ui ? uiMono_ : mono_) : (ui ? uiStereo_ : stereo_);
  const size_t stride = size_t(v.channels);
  const float gain = v.gain * kInt16ToFloat;
  // Frames whose right-hand neighbour is still inside the clip interpolate without edge checks.
  const uint64_t inner = v.end - std::min(v.end, kOne);
  size_t done = 0;
  while (done < n) {
    if (v.cursor >= v.end) {
      if (!v.loop) return false;
      v.cursor %= v.end;
    }
    const size_t run = std::min(n - done, framesBelow(v.cursor, inner, v.step));
    if (run == 0) {
      if (gain != 0.0f) renderEdgeFrame(v, bus + done * stride);
      v.cursor += v.step;
      ++done;
      continue;
    }
    if (gain != 0.0f) {
      const size_t index = size_t(v.cursor >> kCursorShift);
      const float frac = float(uint32_t(v.cursor)) * kFixedToFloat;
      const float step = float(v.step) * kFixedToFloat;
      const int last = int(v.frames) - 2 - int(index);
      float* dst = bus + done * stride;
      const int16_t* src = v.pcm + index * stride;
      if (stride == 1) {
        kernels::addInterpolated<1>(dst, src, frac, step, run, last, gain);
      } else {
        kernels::addInterpolated<2>(dst, src, frac, step, run, last, gain);
      }
    }
    v.cursor += uint64_t(run) * v.step;
    done += run;
  }
  return v.loop || v.cursor < v.end;
}

// The last frame of a clip: its neighbour is the first frame when looping, else the frame itself.
void Mixer::renderEdgeFrame(const Voice& v, float* bus) const noexcept {
  const size_t stride = size_t(v.channels);
  const size_t index = size_t(v.cursor >> kCursorShift);
  const size_t next = index + 1 < v.frames ? index + 1 : (v.loop ? 0 : index);
  const float t = float(uint32_t(v.cursor)) * kFixedToFloat;
  const float gain = v.gain * kInt16ToFloat;
  for (size_t c = 0; c < stride; ++c) {
    const float a = float(v.pcm[index * stride + c]);
    const float b = float(v.pcm[next * stride + c]);
    bus[c] += gain * (a + (b - a) * t);
  }
}

}  // namespace mb::audio
