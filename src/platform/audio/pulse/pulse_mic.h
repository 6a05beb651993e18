// The virtual microphone on PulseAudio or PipeWire's pulse server: a null sink the feed plays into,
// and a remapped source of its monitor that other programs see as "Memeboard Microphone"; the pass-through
// is a loopback from the default input into the same sink. Devices are made with pactl; the feed is a
// libpulse-simple stream written on a thread of its own, which waits on the server, never the mixer.
// Threading: main thread only.
#pragma once

#include "platform/audio/virtual_mic.h"

namespace mb::audio {

std::unique_ptr<VirtualMic> openPulseMic();

}  // namespace mb::audio
