// The frame step: advancing tweens and sequences on the engine's clocks.
#include <algorithm>
#include <cmath>

#include "platform/tween/node.h"
#include "platform/tween/tweens.h"

namespace mb::tween {

using detail::Node;
using detail::Step;
using engine::SceneObject;

namespace {

// The routines' tolerance: a clock that sums frame times in floating point may fall a hair short
// of a deadline it has reached.
constexpr double kTolerance = 1e-7;

int cyclesOf(const Node& tween) { return tween.sequence && tween.loops < 0 ? 1 : tween.loops; }

// A time on a cycle boundary belongs to the cycle it ends, so every cycle lands on its end value.
int64_t cycleAt(const Node& tween, double sinceStart) {
  if (tween.duration <= 0) return 0;
  auto next = static_cast<int64_t>(std::ceil((sinceStart - kTolerance) / tween.duration));
  return std::max<int64_t>(0, next - 1);
}

}  // namespace

void Tweens::update() {
  Busy busy(*this);
  std::vector<Node*> snapshot;
  snapshot.reserve(nodes_.size());
  for (auto& n : nodes_)
    if (!n->ended && !n->sequence) snapshot.push_back(n.get());
  for (Node* n : snapshot)
    if (!n->ended && !n->sequence) updateNode(*n);
}

void Tweens::updateNode(Node& node) {
  double t = localTime(node);
  if (node.isSequence) {
    if (advanceSequence(node, t)) finish(node);
    return;
  }
  SceneObject* target = nullptr;
  if (!resolve(node, target)) {
    end(node);
    return;
  }
  if (advanceTween(node, target, t) == Progress::Finished) finish(node);
}

Tweens::Progress Tweens::advanceTween(Node& tween, SceneObject* target, double t) {
  if (t < tween.delay - kTolerance) return Progress::Waiting;
  if (!tween.started) {
    tween.started = true;
    if (tween.track && target) tween.track->capture(*target);
  }
  double sinceStart = std::max(0.0, t - tween.delay);
  double d = tween.duration;
  int cycles = cyclesOf(tween);
  if (d <= 0 || (cycles > 0 && sinceStart >= d * cycles - kTolerance)) {
    write(tween, target, d <= 0 ? 0 : cycles - 1, 1);
    return Progress::Finished;
  }
  int64_t cycle = cycleAt(tween, sinceStart);
  write(tween, target, cycle, std::clamp((sinceStart - static_cast<double>(cycle) * d) / d, 0.0, 1.0));
  return Progress::Running;
}

void Tweens::write(Node& tween, SceneObject* target, int64_t cycle, double progress) {
  if (tween.loopType == LoopType::PingPong && cycle % 2 == 1) progress = 1 - progress;
  if (tween.track && target) tween.track->apply(*target, evaluate(tween.ease, static_cast<float>(progress)));
  if (tween.onUpdate) {
    auto fn = tween.onUpdate;  // a copy: the callback may replace it
    fn();
  }
}

// Runs whole cycles while the time covers them, so the time left over at the end of one cycle
// carries into the next. Returns true once the last cycle is done.
bool Tweens::advanceSequence(Node& seq, double t) {
  SceneObject* owner = nullptr;
  if (!resolve(seq, owner)) {
    end(seq);
    return false;
  }
  if (t < seq.delay - kTolerance) return false;
  double sinceStart = std::max(0.0, t - seq.delay);
  while (true) {
    double position = sinceStart - static_cast<double>(seq.cycleIndex) * seq.cycle;
    bool cycleEnds = position >= seq.cycle - kTolerance;
    runSteps(seq, cycleEnds ? seq.cycle : position);
    if (seq.ended || !cycleEnds) return false;
    ++seq.cycleIndex;
    if (seq.loops > 0 && seq.cycleIndex >= seq.loops) return true;
    for (auto& s : seq.steps) s.done = false;
    if (seq.cycle < kTolerance) return false;  // a cycle of no length plays once a frame
  }
}

// Steps are visited in the order they were added; a callback may add more, so index, not iterate.
void Tweens::runSteps(Node& seq, double position) {
  for (size_t i = 0; i < seq.steps.size() && !seq.ended; ++i) {
    Step& step = seq.steps[i];
    if (step.done || position < step.at - kTolerance) continue;
    if (step.kind != Step::Kind::Tween) {
      step.done = true;
      if (step.kind == Step::Kind::Callback) {
        auto fn = step.call;
        fn();
      }
      continue;
    }
    Node& tween = *step.tween;
    double at = step.at;
    if (tween.ended) {
      step.done = true;
      continue;
    }
    SceneObject* target = nullptr;
    if (!resolve(tween, target)) {
      end(seq);
      return;
    }
    if (advanceTween(tween, target, position - at) != Progress::Finished || tween.ended) continue;
    seq.steps[i].done = true;
    if (auto fn = tween.onComplete) fn();
  }
}

void Tweens::complete(Node& node) {
  SceneObject* target = nullptr;
  if (!resolve(node, target)) {
    end(node);
    return;
  }
  if (node.isSequence) {
    runSteps(node, node.cycle);
    finish(node);
    return;
  }
  if (!node.started) {
    node.started = true;
    if (node.track && target) node.track->capture(*target);
  }
  int cycles = cyclesOf(node);
  int64_t cycle = cycles > 0 ? cycles - 1 : cycleAt(node, std::max(0.0, localTime(node) - node.delay));
  write(node, target, cycle, 1);
  finish(node);
}

bool Tweens::resolve(const Node& node, SceneObject*& target) const {
  target = nullptr;
  if (!node.target) return true;
  target = engine_.resolve(node.target);
  return target && !target->isDestroyed();
}

double Tweens::localTime(const Node& node) const {
  const auto& time = engine_.time();
  return node.realTime ? time.unscaledTime - node.bornReal : time.time - node.bornGame;
}

}  // namespace mb::tween
