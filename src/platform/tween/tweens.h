// Tweens, sequences and delayed calls of one engine. Main thread only.
//
//   auto& tw = Tweens::of(engine);
//   tw.scale(picture, 1.4f, 0.5f).ease(Ease::OutCubic).onComplete([&] { ... });
//   tw.sequence(owner).appendCallback(changeText).appendInterval(2).loops(-1);
//   tw.delayedCall(0.5f, playCompleted, /*realTime=*/true);
//
// Timing. The system runs in the engine's AfterUpdate phase and follows the engine's clocks: game
// time (scaled, stops at time scale 0) or, for real-time tweens, unscaled time. A tween made at
// clock time T with delay d and duration s starts at T + d and ends in the first frame whose clock
// reaches T + d + s, landing exactly on its end value. A tween made during a frame's update is
// first advanced in the next frame.
//
// Start values. A tween reads its start value when it starts (after its delay), not when it is
// made. Loops replay from that first start value.
//
// Targets. Every tween animates a scene object. Positions are the rectangle's anchored position in
// its parent (RectTransform::position), the object's local position; x and y are its components.
// Angles are plain degrees: a turn to current + 360 turns once, nothing wraps. Tweens keep running
// while their object is inactive. When the object is destroyed (or destroy() is called on it) its
// tweens, and every sequence with a step on it, end silently: no completion callback, no further
// write.
//
// Handles. Tween and Sequence are small handles over a TweenId; ids are never reused, so a stale
// handle is harmless: options on an ended tween do nothing and isActive() is false. A handle must
// not outlive its engine. Set options right after making a tween, and build a sequence right after
// making it: a step is placed on the timeline with the options it has when it is added.
//
// Callbacks (onComplete, onUpdate, sequence callbacks, delayed calls) run inside the tween update
// on the main thread. They may make, kill or complete tweens and destroy objects; a tween made in
// a callback first advances in the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/tween/ease.h"

namespace mb::tween {

using TweenId = uint64_t;  // 0 = none

enum class LoopType {
  Restart,   // every cycle runs start -> end
  PingPong,  // odd cycles run end -> start (the forward cycle played backwards)
};

class Tweens;
namespace detail {
struct Node;
struct Track;
}  // namespace detail

class Tween {
 public:
  Tween() = default;
  Tween(Tweens* owner, TweenId id) : tweens_(owner), id_(id) {}

  Tween& ease(Ease ease);
  Tween& delay(float seconds);
  // count = cycles in all (1 plays once), -1 = forever. Inside a sequence, forever plays once.
  Tween& loops(int count, LoopType type = LoopType::Restart);
  Tween& realTime(bool unscaled = true);
  Tween& onComplete(std::function<void()> fn);  // once, after the last cycle; never when killed
  Tween& onUpdate(std::function<void()> fn);    // after each write of the value

  TweenId id() const { return id_; }
  bool isActive() const;
  void kill(bool complete = false);

 private:
  friend class Tweens;
  Tweens* tweens_ = nullptr;
  TweenId id_ = 0;
};

// Steps on a timeline. append places a step after everything so far, join starts it with the
// previous step, appendInterval waits. The sequence's clock drives its steps, so their own delay
// counts as part of the step and their realTime flag is ignored.
class Sequence {
 public:
  Sequence() = default;
  Sequence(Tweens* owner, TweenId id) : tweens_(owner), id_(id) {}

  // The tween becomes a step; it stops playing on its own. Tweens already in a sequence are refused.
  Sequence& append(const Tween& tween);
  Sequence& join(const Tween& tween);
  Sequence& appendCallback(std::function<void()> fn);
  Sequence& appendInterval(float seconds);

  Sequence& delay(float seconds);
  // Restart loops only: every cycle replays the steps from their first start values and runs the
  // callbacks again. -1 = forever.
  Sequence& loops(int count);
  Sequence& realTime(bool unscaled = true);
  Sequence& onComplete(std::function<void()> fn);

  TweenId id() const { return id_; }
  bool isActive() const;
  void kill(bool complete = false);

 private:
  Tweens* tweens_ = nullptr;
  TweenId id_ = 0;
};

class Tweens {
 public:
  // The system of `engine`, made and hooked into its AfterUpdate phase on first use; installing it
  // at start-up fixes its place among that phase's systems. The engine owns it: it lives exactly as
  // long as the engine.
  static Tweens& install(engine::Engine& engine);
  static Tweens& of(engine::Engine& engine) { return install(engine); }

  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Tweens of a scene object's rectangle.
  Tween moveX(engine::SceneObject& target, float x, float seconds);
  Tween moveY(engine::SceneObject& target, float y, float seconds);
  Tween move(engine::SceneObject& target, Vec2 to, float seconds);
  Tween scale(engine::SceneObject& target, float uniform, float seconds);
  Tween scale(engine::SceneObject& target, Vec3 to, float seconds);
  Tween rotateX(engine::SceneObject& target, float degrees, float seconds);
  Tween rotateY(engine::SceneObject& target, float degrees, float seconds);
  Tween rotateZ(engine::SceneObject& target, float degrees, float seconds);
  Tween rotate(engine::SceneObject& target, Vec3 degrees, float seconds);
  // Any float that belongs to `target` (a colour's alpha, an image's fill). get and set are called
  // only while the target lives.
  Tween to(engine::SceneObject& target, std::function<float()> get, std::function<void(float)> set, float to,
           float seconds);

  // Calls fn once after `seconds`. With an owner, the call is dropped if the owner is destroyed first.
  Tween delayedCall(float seconds, std::function<void()> fn, bool realTime = false);
  Tween delayedCall(engine::SceneObject& owner, float seconds, std::function<void()> fn, bool realTime = false);

  Sequence sequence();
  Sequence sequence(engine::SceneObject& owner);  // ends when the owner is destroyed

  // complete: a tween jumps to its final value (forever loops: the end of the current cycle), a
  // sequence runs the rest of its current cycle; then the completion callback runs.
  void kill(TweenId id, bool complete = false);
  // Every tween and delayed call on `target`, and every sequence owned by it or with a step on it.
  void killAll(engine::SceneObject& target, bool complete = false);
  bool isActive(TweenId id) const;
  size_t count() const;  // live tweens, sequences and delayed calls, steps of sequences included

 private:
  friend class Tween;
  friend class Sequence;
  using Node = detail::Node;
  enum class Progress { Waiting, Running, Finished };
  struct Busy {
    explicit Busy(Tweens& t) : tweens(t) { ++tweens.busy_; }
    ~Busy();
    Tweens& tweens;
  };

  explicit Tweens(engine::Engine& engine);

  // tweens.cpp: making, finding, killing
  Tween make(engine::SceneObject* target, std::unique_ptr<detail::Track> track, float seconds);
  Node* live(TweenId id) const;
  void adopt(TweenId sequence, const Tween& step, bool join);
  void addStep(TweenId sequence, std::function<void()> call, float interval);
  void objectDestroyed(engine::SceneObject& object);
  void end(Node& node);
  void finish(Node& node);
  void sweep();

  // playback.cpp: the frame step
  void update();
  void updateNode(Node& node);
  Progress advanceTween(Node& tween, engine::SceneObject* target, double localTime);
  bool advanceSequence(Node& sequence, double localTime);
  void runSteps(Node& sequence, double position);
  void write(Node& tween, engine::SceneObject* target, int64_t cycle, double progress);
  void complete(Node& node);
  bool resolve(const Node& node, engine::SceneObject*& target) const;
  double localTime(const Node& node) const;

  engine::Engine& engine_;
  std::vector<std::unique_ptr<Node>> nodes_;  // in the order they were made
  TweenId lastId_ = 0;
  int busy_ = 0;  // updates and kills on the stack; ended nodes are dropped when it returns to 0
};

}  // namespace mb::tween
