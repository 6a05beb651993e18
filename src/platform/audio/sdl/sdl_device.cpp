#include "platform/audio/sdl/sdl_device.h"

#include <SDL.h>
#include <sched.h>

#include <algorithm>
#include <thread>

namespace mb::audio {

namespace {

class SdlDevice final : public Device {
 public:
  SdlDevice(SDL_AudioDeviceID id, Mixer& mixer) : id_(id), mixer_(mixer) {}
  ~SdlDevice() override {
    SDL_CloseAudioDevice(id_);  // returns after the last callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  DeviceKind kind() const override { return DeviceKind::Sdl; }
  // SDL stops a device that was unplugged and never calls it again.
  bool lost() const override { return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED; }
  // A running device drains the ring at the start of every buffer, so waiting a moment is enough. A
  // stopped one (a lost device) never calls back: drain it here, under SDL's lock so no callback
  // overlaps.
  void makeRoom() override {
    if (SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_PLAYING) {
      std::this_thread::yield();
      return;
    }
    SDL_LockAudioDevice(id_);
    mixer_.applyCommands();
    SDL_UnlockAudioDevice(id_);
  }

 private:
  SDL_AudioDeviceID id_;
  Mixer& mixer_;
};

// SDL asks the desktop's real-time service for its mixing thread and runs an ordinary one where none
// answers; an ordinary thread on a busy machine wakes late for its buffers, and a tap's sound waits.
// Where the process may raise a thread itself (root, or a real-time limit granted to the user), the
// mixing thread asks the kernel once, at its first buffer: one call, no lock, no allocation; refused,
// it stays as it was.
constexpr int kMixingPriority = 10;

void raiseMixingThread() {
  sched_param param{};
  param.sched_priority = std::min(kMixingPriority, sched_get_priority_max(SCHED_FIFO));
  sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
}

void SDLCALL mixCallback(void* user, Uint8* stream, int bytes) {
  static thread_local bool raised = false;
  if (!raised) {
    raised = true;
    raiseMixingThread();
  }
  static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)));
}

}  // namespace

std::vector<std::string> sdlOutputNames() {
  std::vector<std::string> names;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return names;
}

std::unique_ptr<Device> openSdlDevice(Mixer& mixer, const DeviceParams& params, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio is unavailable: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = params.rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = Uint16(params.bufferFrames);
  want.callback = mixCallback;
  want.userdata = &mixer;
  // No allowed changes: SDL converts if the hardware differs, so the mixer always sees this exact format.
  const char* name = params.name.empty() ? nullptr : params.name.c_str();
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, nullptr, 0);
  if (id == 0) {
    error = "cannot open the SDL audio device" + (name ? " \"" + params.name + "\"" : std::string()) + ": " + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(id, 0);
  return std::make_unique<SdlDevice>(id, mixer);
}

}  // namespace mb::audio
