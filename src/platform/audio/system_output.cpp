// The System's output device: opening the chosen one by name, moving to the default one when it goes,
// and back to it when it returns.
#include "platform/audio/system.h"

#include <algorithm>
#include <cstdio>

namespace mb::audio {

namespace {

constexpr double kRecheckSeconds = 1.0;  // how often a missing device is looked for

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void System::say(const std::string& line) const {
  if (log_) {
    log_(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void System::tell(OutputChange::Kind kind, const std::string& device) const {
  if (onOutputChange_) onOutputChange_({kind, device});
}

// Closes the device first (SDL returns after its last callback), so two never mix at once. The voices
// and the command ring live in the mixer, so playback carries on where it was.
void System::openOutput(const std::string& name) {
  device_.reset();
  DeviceParams params = params_;
  params.name = name;
  std::string error;
  device_ = host_->open(mixer_, params, error);
  onChosen_ = device_ && name == chosen_;
  onNull_ = false;
  if (device_) return;
  if (!name.empty()) {
    say("audio: " + error + "; playing on the default device");
    params.name.clear();
    device_ = host_->open(mixer_, params, error);
    if (device_) return;
  }
  say("audio: " + error + "; using the null device");
  device_ = openDevice(DeviceKind::Null, mixer_, params, error);
  onNull_ = true;
}

std::vector<std::string> System::outputs() { return host_->outputs(); }

void System::setOutput(const std::string& name) {
  if (device_ && name == chosen_ && (onChosen_ || !listed(host_->outputs(), name))) return;
  chosen_ = name;
  sinceCheck_ = 0;
  if (name.empty() || listed(host_->outputs(), name)) {
    openOutput(name);
    return;
  }
  say("audio: output device \"" + name + "\" is not there; playing on the default device");
  openOutput({});
}

void System::watchOutput(double elapsed) {
  if (device_->lost()) {
    const std::string gone = onChosen_ ? chosen_ : std::string();
    say("audio: " + (gone.empty() ? std::string("the sound device") : "output device \"" + gone + "\"") +
        " is gone; playing on the default device");
    tell(OutputChange::Kind::Lost, gone);
    openOutput({});
    lostToNull_ = onNull_;
    sinceCheck_ = 0;
    return;
  }
  const bool waitingForChosen = !chosen_.empty() && !onChosen_;
  if (!waitingForChosen && !lostToNull_) return;
  sinceCheck_ += elapsed;
  if (sinceCheck_ < kRecheckSeconds) return;
  sinceCheck_ = 0;
  if (waitingForChosen && listed(host_->outputs(), chosen_)) {
    openOutput(chosen_);
    lostToNull_ = onNull_;
    if (!onChosen_) return;
    say("audio: output device \"" + chosen_ + "\" is back");
    tell(OutputChange::Kind::Back, chosen_);
    return;
  }
  if (!lostToNull_) return;
  // Nothing would open after a loss: try the default device again, quietly until it works.
  DeviceParams params = params_;
  std::string error;
  if (auto device = host_->open(mixer_, params, error)) {
    device_ = std::move(device);
    onNull_ = lostToNull_ = false;
    say("audio: the default sound device is back");
  }
}

}  // namespace mb::audio
