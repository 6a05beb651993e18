// The tween system's own records; only the tween sources include this. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/tweens.h"

namespace mb::tween::detail {

// What a tween animates: reads the start value when the tween starts, then writes
// start + (end - start) * factor, with the factor from the ease.
struct Track {
  virtual ~Track() = default;
  virtual void capture(engine::SceneObject& target) = 0;
  virtual void apply(engine::SceneObject& target, float factor) = 0;
};

struct Step {
  enum class Kind { Tween, Callback, Interval };
  Kind kind = Kind::Interval;
  Node* tween = nullptr;  // Kind::Tween; the node table owns it
  std::function<void()> call;
  double at = 0;      // where the step starts on the sequence's timeline
  bool done = false;  // in the current cycle
};

// A tween, a delayed call (a tween without a track) or a sequence.
struct Node {
  TweenId id = 0;
  engine::ObjectHandle target;  // the animated object, or the owner; none for free calls and sequences
  std::unique_ptr<Track> track;
  Node* sequence = nullptr;  // set while this tween is a step of a sequence

  double duration = 0;
  double delay = 0;
  Ease ease = Ease::Linear;
  int loops = 1;  // cycles in all, -1 = forever
  LoopType loopType = LoopType::Restart;
  bool realTime = false;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;

  double bornGame = 0;  // the clocks when it was made
  double bornReal = 0;
  bool started = false;  // the start value is captured
  bool ended = false;    // killed or finished; the table drops it after the update

  bool isSequence = false;
  std::vector<Step> steps;
  double cycle = 0;   // length of one loop of the timeline
  double lastAt = 0;  // start of the last step, where join places the next one
  int64_t cycleIndex = 0;
};

}  // namespace mb::tween::detail
