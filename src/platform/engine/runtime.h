// Steps an engine on a virtual clock: the headless runtime and C++ tests use it.
#pragma once

#include "platform/engine/engine.h"

namespace mb::engine {

class VirtualClockRunner {
 public:
  explicit VirtualClockRunner(Engine& engine, double frameStep = 1.0 / 60) : engine_(engine), step_(frameStep) {}

  void frames(int n) {
    for (int i = 0; i < n && !engine_.quitRequested(); ++i) engine_.frame(step_);
  }
  // Runs whole frames until at least `s` seconds of real (unscaled) time have passed.
  void seconds(double s) {
    double end = engine_.time().unscaledTime + s - 1e-9;
    while (engine_.time().unscaledTime < end && !engine_.quitRequested()) engine_.frame(step_);
  }
  double step() const { return step_; }

 private:
  Engine& engine_;
  double step_;
};

}  // namespace mb::engine
