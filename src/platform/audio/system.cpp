/*
 * Builds the audio system and drives it from the main thread: settings go to the mixer as commands
 * through the registry, and update() sees to the output device, then collects ended voices. pump()
 * and mix() produce audio before they call update(), so a voice that ends in that stretch can be
 * collected in the same call.
 */
#include "platform/audio/system.h"

#include <cassert>

namespace mb::audio {

System::System(Config config)
    : mixer_(config.rate, config.maxVoices, config.tap, config.tapUser),
      params_{config.rate, config.bufferFrames, {}},
      host_(config.host ? config.host : hostFor(config.kind)),
      log_(std::move(config.log)),
      onOutputChange_(std::move(config.onOutputChange)),
      voices_(std::make_unique<VoiceRegistry>(mixer_, device_)),
      volume_(config.volume),
      interfaceLevel_(config.interfaceLevel) {
  // No device is open yet, so the levels can be set directly rather than sent as commands.
  mixer_.setInitialLevels(volume_, interfaceLevel_);
  setOutput(config.output);
}

System::~System() {
  assert(voices_->sources == 0 && "every Source must be destroyed before its System");
  // Has to precede the device reset, because its wait calls device_->makeRoom().
  attachMicFeed(nullptr);
  device_.reset();  // no mixing after this, so the clips the registry holds can go
}

std::unique_ptr<Source> System::createSource() { return std::unique_ptr<Source>(new Source(*voices_)); }

void System::setLevels(float volume, float interfaceLevel) {
  volume_ = volume;
  interfaceLevel_ = interfaceLevel;
  Command c;
  c.type = Command::Type::SetLevels;
  c.gain = volume;
  c.interfaceLevel = interfaceLevel;
  voices_->send(c);
}

void System::setEvenLoudness(bool on, double targetLufs) {
  voices_->evenLoudness = on;
  voices_->loudnessTarget = targetLufs;
}

void System::attachMicFeed(MicFeed* feed) {
  if (feed == feed_) return;
  feed_ = feed;
  Command c;
  c.type = Command::Type::SetMicFeed;
  c.feed = feed;
  // The new number marks this request: the loop below ends once the mixer reports the same one.
  c.feedGeneration = ++feedGeneration_;
  voices_->send(c);
  while (mixer_.feedGeneration() != feedGeneration_) device_->makeRoom();
}

void System::update(double elapsed) {
  watchOutput(elapsed);
  voices_->collectEnded();
}

void System::pump(double seconds) {
  device_->pump(seconds);
  update(seconds);
}

bool System::mix(float* out, size_t frames) {
  if (!device_->mixOffline(out, frames)) return false;
  update();
  return true;
}

}  // namespace mb::audio
