// Audio benchmarks: mixer capacity and speed against SDL_mixer, tap-to-sound latency through the SDL
// device, the resampler's error, MP3 decode time against libmpg123 called directly, and what a decoded
// clip costs in memory.
#include "figures.h"

#include "platform/audio/decode.h"
#include "platform/audio/resample.h"
#include "platform/audio/system.h"

#include <mpg123.h>

#include <SDL.h>
#ifdef MEMEBOARD_HAVE_SDL_MIXER
#include <SDL_mixer.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace mb::audio {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kDeviceRate = 48000;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Short stereo clips at the device rate, as the app decodes them, of different lengths and pitches so
// voices do not all read the same bytes.
std::vector<ClipPtr> shortClips() {
  std::vector<ClipPtr> clips;
  for (int k = 0; k < 16; ++k) {
    const size_t frames = size_t(kDeviceRate) / 4 + size_t(k) * 997;
    std::vector<float> s(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
      s[2 * i] = 0.5f * float(std::sin(0.05 * double(k + 1) * double(i)));
      s[2 * i + 1] = 0.5f * float(std::cos(0.03 * double(k + 1) * double(i)));
    }
    clips.push_back(Clip::fromFloats("clip" + std::to_string(k), 2, kDeviceRate, s));
  }
  return clips;
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// `count` looping voices on a null-device system.
struct LoopingVoices {
  System audio;
  std::vector<std::unique_ptr<Source>> sources;

  LoopingVoices(const std::vector<ClipPtr>& clips, int count) : audio(nullDevice(count)) {
    for (int i = 0; i < count; ++i) {
      sources.push_back(audio.createSource());
      sources.back()->setClip(clips[size_t(i) % clips.size()]);
      sources.back()->setLoop(true);
      sources.back()->play();
    }
  }
  ~LoopingVoices() { sources.clear(); }

  static Config nullDevice(int maxVoices) {
    Config c;
    c.kind = DeviceKind::Null;
    c.rate = kDeviceRate;
    c.maxVoices = maxVoices;
    return c;
  }
};

// Seconds of one core's time to mix one second of 48 kHz stereo from `voices` voices, 256-frame buffers.
double secondsToMixOneSecond(const std::vector<ClipPtr>& clips, int voices) {
  LoopingVoices v(clips, voices);
  std::vector<float> out(2 * 256);
  for (int i = 0; i < 20; ++i) v.audio.mix(out.data(), 256);  // warm the caches and voice slots
  const Clock::time_point start = Clock::now();
  for (int done = 0; done < kDeviceRate; done += 256) v.audio.mix(out.data(), 256);
  return secondsSince(start);
}

// The voice count whose second of audio takes one second to mix: a linear fit through two counts gives
// the per-voice and fixed costs; then two rounds of measuring at the estimate (best of three, against
// noise from other processes) and scaling it by the time taken settle on the count.
void BM_MixerVoicesRealtime(benchmark::State& state) {
  const std::vector<ClipPtr> clips = shortClips();
  double voices = 0;
  for (auto _ : state) {
    const int lo = 512, hi = 4096;
    const double tLo = secondsToMixOneSecond(clips, lo), tHi = secondsToMixOneSecond(clips, hi);
    const double perVoice = (tHi - tLo) / (hi - lo);
    const double fixed = std::max(0.0, tLo - perVoice * lo);
    voices = std::clamp((1.0 - fixed) / perVoice, double(hi), 400000.0);
    for (int round = 0; round < 2; ++round) {
      const int count = int(voices);
      double best = secondsToMixOneSecond(clips, count);
      for (int i = 0; i < 2; ++i) best = std::min(best, secondsToMixOneSecond(clips, count));
      voices = count / best;
    }
  }
  mb::bench::reportFigure(state, "mixer_voices_realtime_one_core", voices, "voices");
}
BENCHMARK(BM_MixerVoicesRealtime)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef MEMEBOARD_HAVE_SDL_MIXER

// How both mixers are timed: each runs as the callback of an SDL audio device on SDL's "disk" driver,
// writing to /dev/null with no delay between buffers, so SDL's audio thread calls it back to back.
// Both get the same thread, driver, format (48 kHz float stereo), 256-frame buffers, voice count and
// clips: stereo 48 kHz, so neither converts while mixing (SDL_mixer's chunks are the same sounds, turned
// into its float format at load as it requires).
// Only the time inside the mixing code counts, since the driver's own cost per buffer (a write and a
// sleep call) is larger than our whole mix and would hide the difference: SDL_mixer's callback calls
// a Mix_HookMusic hook right before it mixes its channels and the Mix_SetPostMix hook right after,
// so those two stamp its mixing time; ours is timed around System::mix() in our own callback. The
// figure is mixed frames per second of mixing time, ours over SDL_mixer's.
constexpr int kCompareVoices = 256;
constexpr double kCompareSeconds = 2.0;
constexpr int kCompareBuffer = 256;
constexpr int kWarmupBuffers = 200;

struct DiskDriver {
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file{"SDL_DISKAUDIOFILE", "/dev/null"};
  ScopedEnv delay{"SDL_DISKAUDIODELAY", "0"};
};

// Written on the audio thread only; read after the device is closed.
struct MixStopwatch {
  Clock::time_point started;
  int buffers = 0;
  int64_t frames = 0;
  double busy = 0;

  void begin() { started = Clock::now(); }
  void end(size_t bufferFrames) {
    if (++buffers <= kWarmupBuffers) return;
    busy += secondsSince(started);
    frames += int64_t(bufferFrames);
  }
  double framesPerSecond() const { return busy > 0 ? double(frames) / busy : 0; }
};

// The clip as a 16-bit WAV in memory, for Mix_LoadWAV_RW.
std::vector<uint8_t> wavBytes(const Clip& clip) {
  std::vector<uint8_t> b;
  auto u16 = [&b](uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&u16](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto tag = [&b](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
  };
  const auto data = uint32_t(clip.samples() * size_t(clip.channels()) * 2);
  tag("RIFF");
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(uint32_t(clip.channels()));
  u32(uint32_t(clip.frequency()));
  u32(uint32_t(clip.frequency() * clip.channels() * 2));
  u16(uint32_t(clip.channels() * 2));
  u16(16);
  tag("data");
  u32(data);
  const auto* pcm = reinterpret_cast<const uint8_t*>(clip.pcm());
  b.insert(b.end(), pcm, pcm + data);
  return b;
}

void SDLCALL sdlMixerBegins(void* user, Uint8* /*stream*/, int /*bytes*/) { static_cast<MixStopwatch*>(user)->begin(); }

void SDLCALL sdlMixerEnds(void* user, Uint8* /*stream*/, int bytes) {
  static_cast<MixStopwatch*>(user)->end(size_t(bytes) / (2 * sizeof(float)));
}

double sdlMixerFramesPerSecond(const std::vector<ClipPtr>& clips) {
  const DiskDriver disk;
  if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_F32SYS, 2, kCompareBuffer, nullptr, 0) != 0) return 0;
  std::vector<Mix_Chunk*> chunks;
  for (const ClipPtr& clip : clips) {
    const std::vector<uint8_t> wav = wavBytes(*clip);
    chunks.push_back(Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1));
  }
  MixStopwatch watch;
  Mix_AllocateChannels(kCompareVoices);
  for (int i = 0; i < kCompareVoices; ++i) Mix_PlayChannel(i, chunks[size_t(i) % chunks.size()], -1);
  Mix_HookMusic(sdlMixerBegins, &watch);
  Mix_SetPostMix(sdlMixerEnds, &watch);
  std::this_thread::sleep_for(std::chrono::duration<double>(kCompareSeconds));
  Mix_CloseAudio();  // joins the audio thread
  for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the next device picks its own driver
  return watch.framesPerSecond();
}

struct OurMixer {
  LoopingVoices* voices;
  MixStopwatch watch;
};

// The System runs on the null device, so mix() renders on whichever thread calls it: here SDL's, while
// the main thread only waits.
void SDLCALL ourCallback(void* user, Uint8* stream, int bytes) {
  auto* m = static_cast<OurMixer*>(user);
  const size_t frames = size_t(bytes) / (2 * sizeof(float));
  m->watch.begin();
  m->voices->audio.mix(reinterpret_cast<float*>(stream), frames);
  m->watch.end(frames);
}

double ourFramesPerSecond(const std::vector<ClipPtr>& clips) {
  const DiskDriver disk;
  LoopingVoices voices(clips, kCompareVoices);
  OurMixer mixer{&voices, {}};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kCompareBuffer;
  want.callback = ourCallback;
  want.userdata = &mixer;
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (id != 0) {
    SDL_PauseAudioDevice(id, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(kCompareSeconds));
    SDL_CloseAudioDevice(id);  // joins the audio thread
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return mixer.watch.framesPerSecond();
}

void BM_MixerSpeedVsSdlMixer(benchmark::State& state) {
  const std::vector<ClipPtr> clips = shortClips();
  double ratio = 0;
  for (auto _ : state) {
    const double theirs = sdlMixerFramesPerSecond(clips);
    const double ours = ourFramesPerSecond(clips);
    if (theirs <= 0 || ours <= 0) {
      state.SkipWithError("an SDL disk-driver device did not open");
      return;
    }
    state.counters["sdl_mixer_frames_per_s"] = theirs;
    state.counters["our_frames_per_s"] = ours;
    ratio = ours / theirs;
  }
  mb::bench::reportFigure(state, "mixer_speed_ratio_vs_sdl_mixer", ratio, "x");
}
BENCHMARK(BM_MixerSpeedVsSdlMixer)->Iterations(1)->Unit(benchmark::kMillisecond);

#endif  // MEMEBOARD_HAVE_SDL_MIXER

// The tap stamps the moment the first buffer holding sound is finished, on the audio thread.
struct FirstSoundProbe {
  std::atomic<bool> armed{false};
  std::atomic<int64_t> heardAt{0};  // steady clock nanoseconds, 0 until heard
  std::atomic<bool> silent{true};   // the last buffer was all zeros
};

void probeTap(void* user, const float* out, size_t frames) {
  auto* p = static_cast<FirstSoundProbe*>(user);
  const bool sound = std::any_of(out, out + 2 * frames, [](float s) { return s != 0.0f; });
  p->silent.store(!sound, std::memory_order_relaxed);
  if (sound && p->armed.exchange(false, std::memory_order_relaxed))
    p->heardAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
}

std::unique_ptr<System> openSdlSystem(FirstSoundProbe& probe) {
  Config config;
  config.kind = DeviceKind::Sdl;
  config.bufferFrames = 256;
  config.tap = probeTap;
  config.tapUser = &probe;
  config.log = [](const std::string&) {};
  auto audio = std::make_unique<System>(config);
  if (audio->device() == DeviceKind::Sdl) return audio;
  audio.reset();
  const ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");  // no sound card: SDL's timed dummy device
  return std::make_unique<System>(config);
}

// From play() on the main thread to the end of the callback that first mixed the clip into the device
// buffer: the audio path's share of a tap, not what a user feels (no input, no frame loop). Plays start
// at random moments, as taps do, so they land at every phase of the device period.
void BM_PlayToDeviceBuffer(benchmark::State& state) {
  FirstSoundProbe probe;
  std::unique_ptr<System> audio = openSdlSystem(probe);
  if (audio->device() != DeviceKind::Sdl) {
    state.SkipWithError("no SDL audio device");
    return;
  }
  auto source = audio->createSource();
  source->setClip(Clip::fromFloats("tap", 1, kDeviceRate, std::vector<float>(kDeviceRate / 10, 0.5f)));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pause(0, 6000);
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (int i = 0; i < 1000; ++i) {
      while (!probe.silent.load(std::memory_order_relaxed)) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
      audio->update();
      probe.heardAt.store(0);
      probe.armed.store(true);
      const int64_t playedAt = Clock::now().time_since_epoch().count();
      source->play();
      int64_t heardAt = 0;
      while ((heardAt = probe.heardAt.load(std::memory_order_acquire)) == 0) std::this_thread::yield();
      ms.push_back(double(heardAt - playedAt) * 1e-6);
      source->stop();
    }
  }
  source.reset();
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  mb::bench::reportFigure(state, "play_to_device_buffer_p99_ms", ms[ms.size() * 99 / 100], "ms");
}
BENCHMARK(BM_PlayToDeviceBuffer)->Iterations(1)->Unit(benchmark::kMillisecond);

// Test material made once per machine with sox and lame, kept in the temp folder between runs.
fs::path benchFolder() {
  const fs::path dir = fs::temp_directory_path() / "memeboard-bench-audio";
  fs::create_directories(dir);
  return dir;
}

std::optional<fs::path> makeMp3(const std::string& name, const std::string& format, const std::string& effects) {
  const fs::path dir = benchFolder();
  const fs::path mp3 = dir / (name + ".mp3");
  if (fs::exists(mp3)) return mp3;
  const fs::path wav = dir / (name + ".wav");
  const std::string cmd = "sox -n " + format + " '" + wav.string() + "' " + effects + " && lame --quiet -b 128 '" +
                          wav.string() + "' '" + mp3.string() + "'";
  if (std::system(cmd.c_str()) != 0 || !fs::exists(mp3)) return std::nullopt;
  fs::remove(wav);
  return mp3;
}

// libmpg123 called directly, the plain way: open the file, read 16-bit samples until the end.
size_t decodeWithLibmpg123(const std::string& path) {
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  if (!h) return 0;
  std::vector<unsigned char> pcm;
  unsigned char buffer[32768];
  if (mpg123_open(h, path.c_str()) == MPG123_OK) {
    for (;;) {
      size_t got = 0;
      const int rc = mpg123_read(h, buffer, sizeof buffer, &got);
      pcm.insert(pcm.end(), buffer, buffer + got);
      if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
    }
  }
  mpg123_delete(h);
  return pcm.size();
}

// Both sides start from the same MP3 file (in the page cache after the first run) and end with its
// samples in memory, in the same process: ours through loadClipFile, the library's through its own
// file reader. Each side is the median of several runs.
void BM_Mp3DecodeVsLibmpg123(benchmark::State& state) {
  const std::optional<fs::path> mp3 =
      makeMp3("song30s", "-r 44100 -c 2 -b 16", "synth 30 sine 220-880 synth 30 pinknoise mix vol 0.5");
  if (!mp3) {
    state.SkipWithError("sox or lame failed to make the 30 s MP3");
    return;
  }
  double ratio = 0, atDeviceRate = 0;
  for (auto _ : state) {
    std::vector<double> ours, theirs, converted;
    for (int i = 0; i < 9; ++i) {
      Clock::time_point start = Clock::now();
      const DecodeResult r = loadClipFile(mp3->string());
      ours.push_back(secondsSince(start));
      if (!r.ok()) {
        state.SkipWithError(r.error.c_str());
        return;
      }
      start = Clock::now();
      benchmark::DoNotOptimize(resampleClip(r.clip, kDeviceRate));
      converted.push_back(ours.back() + secondsSince(start));
      start = Clock::now();
      if (decodeWithLibmpg123(mp3->string()) == 0) {
        state.SkipWithError("libmpg123 decoded nothing");
        return;
      }
      theirs.push_back(secondsSince(start));
    }
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["libmpg123_ms"] = median(theirs) * 1e3;
    ratio = median(ours) / median(theirs);
    atDeviceRate = median(converted) / median(theirs);
  }
  mb::bench::reportFigure(state, "mp3_decode_ratio_vs_libmpg123", ratio, "x");
  // What the app does with a clip: decode, then convert to the device rate.
  mb::bench::reportFigure(state, "mp3_decode_at_device_rate_ratio_vs_libmpg123", atDeviceRate, "x");
}
BENCHMARK(BM_Mp3DecodeVsLibmpg123)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 10 kHz tone decoded at 44.1 kHz and converted to the device rate, against the ideal tone at that
// rate: the error's power under the tone's, away from the clip's edges. Also what a second of sound
// costs to convert.
void BM_ResamplerError(benchmark::State& state) {
  constexpr int kFrom = 44100;
  constexpr double kHz = 10000;
  constexpr float kAmplitude = 0.5f;
  std::vector<float> tone(kFrom);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = kAmplitude * float(std::sin(2 * std::numbers::pi * kHz * double(i) / kFrom));
  const ClipPtr clip = Clip::fromFloats("tone", 1, kFrom, tone);
  double db = 0;
  std::vector<double> seconds;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const ClipPtr out = resampleClip(clip, kDeviceRate);
    seconds.push_back(secondsSince(start));
    const size_t frames = out->samples(), skip = frames / 10;
    double error = 0, signal = 0;
    for (size_t i = skip; i < frames - skip; ++i) {
      const double ideal = kAmplitude * std::sin(2 * std::numbers::pi * kHz * double(i) / kDeviceRate);
      const double got = out->pcm()[i] / 32768.0;
      error += (got - ideal) * (got - ideal);
      signal += ideal * ideal;
    }
    db = 10 * std::log10(error / signal);
  }
  mb::bench::reportFigure(state, "resampler_error_db_10khz", db, "dB");
  mb::bench::reportFigure(state, "resample_ms_per_second_mono", median(seconds) * 1e3, "ms");
}
BENCHMARK(BM_ResamplerError)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_ClipMemoryMono(benchmark::State& state) {
  const std::optional<fs::path> mp3 = makeMp3("mono10s", "-r 44100 -c 1 -b 16", "synth 10 pinknoise vol 0.3");
  if (!mp3) {
    state.SkipWithError("sox or lame failed to make the mono MP3");
    return;
  }
  double perSecond = 0;
  for (auto _ : state) {
    const DecodeResult r = loadClipFile(mp3->string());
    if (!r.ok()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    perSecond = double(r.clip->memoryBytes()) / r.clip->length();
  }
  mb::bench::reportFigure(state, "clip_memory_bytes_per_second_mono", perSecond, "bytes");
}
BENCHMARK(BM_ClipMemoryMono)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::audio
