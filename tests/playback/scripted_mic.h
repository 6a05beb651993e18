// A virtual microphone on a scripted sound server, for tests of the sound settings.
#pragma once

#include <string>
#include <utility>

#include "platform/audio/virtual_mic.h"

namespace mb::testing {

// A sound server that answers as scripted and keeps a record of what it was asked.
struct ScriptedServer {
  bool available = true;
  int leftovers = 0;
  bool refuseEnable = false;
  int removed = -1;
  bool enabled = false;
  bool passThrough = false;
  int asked = 0;  // availability questions
};

class ScriptedMic final : public audio::VirtualMic {
 public:
  explicit ScriptedMic(ScriptedServer& server) : s_(server) {}
  audio::Availability availability() override {
    ++s_.asked;
    return s_.available ? audio::Availability{true, {}} : audio::Availability{false, "no sound server", audio::MicProblem::NoSoundServer};
  }
  int removeLeftovers() override { return s_.removed = std::exchange(s_.leftovers, 0); }
  bool enable(audio::MicFeed&, std::string& error) override {
    if (!s_.available || s_.refuseEnable) {
      error = "refused";
      return false;
    }
    return s_.enabled = true;
  }
  void disable() override { s_.enabled = s_.passThrough = false; }
  bool enabled() const override { return s_.enabled; }
  bool setPassThrough(bool on, std::string& error) override {
    if (on && !s_.enabled) {
      error = "off";
      return false;
    }
    s_.passThrough = on;
    return true;
  }
  bool passThrough() const override { return s_.passThrough; }

 private:
  ScriptedServer& s_;
};

}  // namespace mb::testing
