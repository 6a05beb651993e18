// A fresh engine with its tween system, stepped on a virtual clock of 0.1 s frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/runtime.h"
#include "platform/tween/tweens.h"

namespace mb::tween::testing {

// Runs a hook on its first frame, the way screens start their animations.
class Starter : public engine::Component {
 public:
  explicit Starter(std::function<void()> hook) : hook_(std::move(hook)) {}

 protected:
  void start() override { hook_(); }

 private:
  std::function<void()> hook_;
};

struct TweenFixture : ::testing::Test {
  engine::Engine engine;
  engine::VirtualClockRunner run{engine, 0.1};
  Tweens& tweens = Tweens::install(engine);
  engine::SceneObject& box = engine.create("Box");

  double now() const { return engine.time().unscaledTime; }
};

}  // namespace mb::tween::testing
