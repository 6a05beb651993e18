/*
 * Builds tweens, delayed calls and sequences as nodes in one table, hands out id handles to them
 * and retires them when they end. The factory methods all go through make; a handle then looks its
 * node up by id for each option it sets, so an ended node is simply not found. adopt and addStep
 * lay steps out on a sequence's timeline for the frame step to play. Ending has two stages: end
 * only flags a node, and sweep removes flagged nodes once the last Busy guard has gone, so node
 * pointers stay valid while callbacks run.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/tween/node.h"

namespace mb::tween {

using detail::Node;
using detail::Step;
using engine::SceneObject;

namespace {

// std::lerp gives exactly b at f = 1, which a + (b - a) * f may miss by rounding. Factors outside
// 0..1 extrapolate, as InBack and Shake need.
float mix(float a, float b, float f) { return std::lerp(a, b, f); }
Vec2 mix(Vec2 a, Vec2 b, float f) { return {mix(a.x, b.x, f), mix(a.y, b.y, f)}; }
Vec3 mix(Vec3 a, Vec3 b, float f) { return {mix(a.x, b.x, f), mix(a.y, b.y, f), mix(a.z, b.z, f)}; }

// A field of the target's rectangle.
template <class T>
class FieldTrack : public detail::Track {
 public:
  using Field = T& (*)(RectTransform&);
  FieldTrack(Field field, T to) : field_(field), to_(to) {}
  // Runs once, when the tween starts; later cycles reuse from_.
  void capture(SceneObject& target) override { from_ = field_(target.rect()); }
  void apply(SceneObject& target, float factor) override { field_(target.rect()) = mix(from_, to_, factor); }

 private:
  // Returns a reference into the rectangle, so one accessor serves both reading and writing. It is
  // called afresh each time and the reference is never kept.
  Field field_;
  T from_{};
  T to_;
};

template <class T>
std::unique_ptr<detail::Track> field(typename FieldTrack<T>::Field f, T to) {
  return std::make_unique<FieldTrack<T>>(f, to);
}

class FloatTrack : public detail::Track {
 public:
  FloatTrack(std::function<float()> get, std::function<void(float)> set, float to)
      : get_(std::move(get)), set_(std::move(set)), to_(to) {}
  // Without a getter the tween starts from 0.
  void capture(SceneObject&) override { from_ = get_ ? get_() : 0.f; }
  void apply(SceneObject&, float factor) override {
    if (set_) set_(mix(from_, to_, factor));
  }

 private:
  std::function<float()> get_;
  std::function<void(float)> set_;
  float from_ = 0;
  float to_;
};

// Each tween system is owned by its engine through the system closure, so it dies with the
// engine; the registry only finds it. A new engine at a dead one's address finds nothing.
struct Installed {
  // Compared by address only, never dereferenced, as the engine may be gone.
  engine::Engine* engine;
  std::weak_ptr<Tweens> tweens;
};

std::vector<Installed>& registry() {
  static std::vector<Installed> installed;
  return installed;
}

// Time a step takes up on its sequence's timeline: delay 0.5, duration 1 and 3 loops give 0.5 + 1
// * 3 = 3.5. Forever (-1) counts as one cycle, matching how playback runs such a step.
double stepLength(const Node& tween) { return tween.delay + tween.duration * std::max(1, tween.loops); }

}  // namespace

// ---- the system

Tweens& Tweens::install(engine::Engine& engine) {
  auto& installed = registry();
  // Dropping expired entries first also means the lock below can't return null.
  std::erase_if(installed, [](const Installed& i) { return i.tweens.expired(); });
  for (auto& i : installed)
    if (i.engine == &engine) return *i.tweens.lock();
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<Tweens> tweens(new Tweens(engine));
  engine.addSystem(engine::Phase::AfterUpdate, [tweens](engine::Engine&) { tweens->update(); });
  // Holds a weak pointer so that the update closure stays the only lasting owner; a notice that
  // comes after the system is gone does nothing.
  engine.onObjectDestroyed([weak = std::weak_ptr<Tweens>(tweens)](SceneObject& object) {
    if (auto t = weak.lock()) t->objectDestroyed(object);
  });
  installed.push_back({&engine, tweens});
  return *tweens;
}

Tweens::Tweens(engine::Engine& engine) : engine_(engine) {}

// Defined here because destroying the table needs the full Node type, which the header only
// declares.
Tweens::~Tweens() = default;

// ---- making

Tween Tweens::make(SceneObject* target, std::unique_ptr<detail::Track> track, float seconds) {
  assert((!target || &target->engine() == &engine_) && "target belongs to another engine");
  auto node = std::make_unique<Node>();
  // Counts up before use, so the first id is 1 and 0 stays free to mean none.
  node->id = ++lastId_;
  if (target) node->target = target->handle();
  node->track = std::move(track);
  node->duration = std::max(0.f, seconds);
  // Both clocks are noted because realTime() is set only after the node is made; localTime picks
  // the matching one.
  node->bornGame = engine_.time().time;
  node->bornReal = engine_.time().unscaledTime;
  nodes_.push_back(std::move(node));
  return Tween(this, lastId_);
}

Tween Tweens::moveX(SceneObject& target, float x, float seconds) {
  // Writes x alone, so a moveY on the same object can run beside it.
  return make(&target, field<float>([](RectTransform& r) -> float& { return r.position.x; }, x), seconds);
}

Tween Tweens::moveY(SceneObject& target, float y, float seconds) {
  return make(&target, field<float>([](RectTransform& r) -> float& { return r.position.y; }, y), seconds);
}

Tween Tweens::move(SceneObject& target, Vec2 to, float seconds) {
  // Writes both components. A moveX running on the same object competes for x, and of two free
  // tweens the one made later writes last in each frame.
  return make(&target, field<Vec2>([](RectTransform& r) -> Vec2& { return r.position; }, to), seconds);
}

Tween Tweens::scale(SceneObject& target, float uniform, float seconds) {
  return scale(target, Vec3{uniform, uniform, uniform}, seconds);
}

Tween Tweens::scale(SceneObject& target, Vec3 to, float seconds) {
  return make(&target, field<Vec3>([](RectTransform& r) -> Vec3& { return r.scale; }, to), seconds);
}

Tween Tweens::rotateX(SceneObject& target, float degrees, float seconds) {
  return make(&target, field<float>([](RectTransform& r) -> float& { return r.angles.x; }, degrees), seconds);
}

Tween Tweens::rotateY(SceneObject& target, float degrees, float seconds) {
  return make(&target, field<float>([](RectTransform& r) -> float& { return r.angles.y; }, degrees), seconds);
}

Tween Tweens::rotateZ(SceneObject& target, float degrees, float seconds) {
  return make(&target, field<float>([](RectTransform& r) -> float& { return r.angles.z; }, degrees), seconds);
}

Tween Tweens::rotate(SceneObject& target, Vec3 degrees, float seconds) {
  return make(&target, field<Vec3>([](RectTransform& r) -> Vec3& { return r.angles; }, degrees), seconds);
}

Tween Tweens::to(SceneObject& target, std::function<float()> get, std::function<void(float)> set, float to,
                 float seconds) {
  return make(&target, std::make_unique<FloatTrack>(std::move(get), std::move(set), to), seconds);
}

Tween Tweens::delayedCall(float seconds, std::function<void()> fn, bool realTime) {
  // No track means nothing is animated: the node just lasts the given seconds, and its completion
  // callback is the call.
  return make(nullptr, nullptr, seconds).realTime(realTime).onComplete(std::move(fn));
}

Tween Tweens::delayedCall(SceneObject& owner, float seconds, std::function<void()> fn, bool realTime) {
  return make(&owner, nullptr, seconds).realTime(realTime).onComplete(std::move(fn));
}

Sequence Tweens::sequence() {
  Tween t = make(nullptr, nullptr, 0);
  // The node's own duration stays 0; a sequence's length is kept in cycle, which grows as steps
  // are added.
  live(t.id())->isSequence = true;
  return Sequence(this, t.id());
}

Sequence Tweens::sequence(SceneObject& owner) {
  Tween t = make(&owner, nullptr, 0);
  live(t.id())->isSequence = true;
  return Sequence(this, t.id());
}

void Tweens::adopt(TweenId sequence, const Tween& step, bool join) {
  Node* seq = live(sequence);
  if (!seq) return;
  Node* tween = step.tweens_ == this ? live(step.id()) : nullptr;
  // The owner is compared first because ids are unique only within one system: another engine's id
  // could match an unrelated node here. Refusing sequences keeps nesting to one level, which end
  // relies on when it flags steps.
  if (step.tweens_ != this || (tween && (tween->isSequence || tween->sequence))) {
    if (engine_.onError) engine_.onError("a sequence step must be a free tween of the same engine");
    return;
  }
  if (!tween) return;  // already ended
  tween->sequence = seq;
  Step s;
  s.kind = Step::Kind::Tween;
  s.tween = tween;
  // Append a 1 s tween (at 0, cycle 1), join a 2 s one (at 0, cycle 2), and the next append starts
  // at 2. The cycle is the end of the longest step so far, not of the last.
  s.at = join ? seq->lastAt : seq->cycle;
  seq->cycle = std::max(seq->cycle, s.at + stepLength(*tween));
  seq->lastAt = s.at;
  seq->steps.push_back(std::move(s));
}

void Tweens::addStep(TweenId sequence, std::function<void()> call, float interval) {
  Node* seq = live(sequence);
  if (!seq) return;
  Step s;
  s.kind = call ? Step::Kind::Callback : Step::Kind::Interval;
  s.call = std::move(call);
  s.at = seq->cycle;
  seq->cycle += std::max(0.f, interval);
  // A join after an interval therefore starts together with the interval, not after it.
  seq->lastAt = s.at;
  seq->steps.push_back(std::move(s));
}

// ---- finding and ending

Node* Tweens::live(TweenId id) const {
  // Default-made handles carry id 0. An ended node still in the table is also reported as null
  // below.
  if (id == 0) return nullptr;
  // Ids grow with the table's order, so search from the newest: handles are mostly fresh.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if ((*it)->id == id) return (*it)->ended ? nullptr : it->get();
  return nullptr;
}

bool Tweens::isActive(TweenId id) const { return live(id) != nullptr; }

size_t Tweens::count() const {
  return static_cast<size_t>(std::count_if(nodes_.begin(), nodes_.end(), [](auto& n) { return !n->ended; }));
}

// Killing a single step ends that step alone; its sequence plays on and skips it. killAll ends the
// whole sequence instead.
void Tweens::kill(TweenId id, bool complete) {
  // Taken before the lookup, so the node outlives the callbacks that completing it may run.
  Busy busy(*this);
  Node* node = live(id);
  if (!node) return;
  if (complete)
    this->complete(*node);
  else
    end(*node);
}

void Tweens::killAll(SceneObject& target, bool complete) {
  Busy busy(*this);
  // Ids are gathered first because completion callbacks may add nodes and so invalidate the loop
  // over the table. A sequence with two steps on the target is listed twice; the second kill finds
  // it ended and does nothing.
  std::vector<TweenId> doomed;
  for (auto& n : nodes_)
    if (!n->ended && n->target == target.handle()) doomed.push_back(n->sequence ? n->sequence->id : n->id);
  for (TweenId id : doomed) kill(id, complete);
}

void Tweens::objectDestroyed(SceneObject& object) {
  // end runs no callbacks, so the table can be walked directly here; flagged nodes wait for the
  // guard.
  Busy busy(*this);
  for (auto& n : nodes_)
    if (!n->ended && n->target == object.handle()) end(n->sequence ? *n->sequence : *n);
}

void Tweens::end(Node& node) {
  // Flags the node and its steps together, so handles to the steps go dead too.
  node.ended = true;
  for (auto& s : node.steps)
    if (s.tween) s.tween->ended = true;
}

void Tweens::finish(Node& node) {
  // A callback during the last write may have killed the node; its completion must then not run.
  if (node.ended) return;
  // Ended before the callback, which thus sees the tween as inactive and can't finish it twice.
  end(node);
  if (auto fn = std::move(node.onComplete)) fn();
}

// Ended nodes go once no update or kill is on the stack, so callbacks may kill anything, their
// own tween included. A step goes with its sequence, which points at it.
Tweens::Busy::~Busy() {
  if (--tweens.busy_ == 0) tweens.sweep();
}

void Tweens::sweep() {
  // An ended step stays while its sequence is live, since runSteps still reads it through
  // Step::tween.
  std::vector<Node*> doomed;
  for (auto& n : nodes_)
    if (n->ended && (!n->sequence || n->sequence->ended)) doomed.push_back(n.get());
  if (doomed.empty()) return;
  std::vector<std::unique_ptr<Node>> dropped;  // freed once the table is whole: captures may call back in
  for (auto& n : nodes_)
    if (std::find(doomed.begin(), doomed.end(), n.get()) != doomed.end()) dropped.push_back(std::move(n));
  // Moved-out entries are null by now; the rest keep their order.
  std::erase(nodes_, nullptr);
}

// ---- handles

Tween& Tween::ease(Ease ease) {
  if (auto* n = tweens_ ? tweens_->live(id_) : nullptr) n->ease = ease;
  return *this;
}

Tween& Tween::delay(float seconds) {
  if (auto* n = tweens_ ? tweens_->live(id_) : nullptr) n->delay = std::max(0.f, seconds);
  return *this;
}

Tween& Tween::loops(int count, LoopType type) {
  if (auto* n = tweens_ ? tweens_->live(id_) : nullptr) {
    // Any negative count becomes -1, and 0 becomes 1.
    n->loops = count < 0 ? -1 : std::max(1, count);
    n->loopType = type;
  }
  return *this;
}

Tween& Tween::realTime(bool unscaled) {
  if (auto* n = tweens_ ? tweens_->live(id_) : nullptr) n->realTime = unscaled;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto* n = tweens_ ? tweens_->live(id_) : nullptr) n->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
  if (auto* n = tweens_ ? tweens_->live(id_) : nullptr) n->onUpdate = std::move(fn);
  return *this;
}

bool Tween::isActive() const { return tweens_ && tweens_->isActive(id_); }

void Tween::kill(bool complete) {
  if (tweens_) tweens_->kill(id_, complete);
}

Sequence& Sequence::append(const Tween& tween) {
  if (tweens_) tweens_->adopt(id_, tween, false);
  return *this;
}

Sequence& Sequence::join(const Tween& tween) {
  if (tweens_) tweens_->adopt(id_, tween, true);
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
  // An empty function is dropped here, as addStep would take it for an interval.
  if (tweens_ && fn) tweens_->addStep(id_, std::move(fn), 0);
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  if (tweens_) tweens_->addStep(id_, nullptr, seconds);
  return *this;
}

Sequence& Sequence::delay(float seconds) {
  // A sequence is a node like any tween, so a temporary Tween over the same id sets its options.
  Tween(tweens_, id_).delay(seconds);
  return *this;
}

Sequence& Sequence::loops(int count) {
  Tween(tweens_, id_).loops(count);
  return *this;
}

Sequence& Sequence::realTime(bool unscaled) {
  Tween(tweens_, id_).realTime(unscaled);
  return *this;
}

Sequence& Sequence::onComplete(std::function<void()> fn) {
  Tween(tweens_, id_).onComplete(std::move(fn));
  return *this;
}

bool Sequence::isActive() const { return tweens_ && tweens_->isActive(id_); }

void Sequence::kill(bool complete) {
  if (tweens_) tweens_->kill(id_, complete);
}

}  // namespace mb::tween
