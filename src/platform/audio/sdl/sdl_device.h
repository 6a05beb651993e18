// The SDL device: an SDL2 audio device in float32 stereo whose callback runs the mixer.
// Threading: constructed, pumped and destroyed on the main thread; the mixer runs on SDL's audio thread.
#pragma once

#include "platform/audio/device.h"

namespace mb::audio {

// Null with `error` set when SDL has no audio or the device will not open.
std::unique_ptr<Device> openSdlDevice(Mixer& mixer, const DeviceParams& params, std::string& error);
// The output devices SDL reports now; none when SDL has no audio.
std::vector<std::string> sdlOutputNames();

}  // namespace mb::audio
