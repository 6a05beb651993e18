/*
 * Runs frame routines cooperatively: start drives a new one to its first suspension, and resume
 * later polls the waits of one phase and steps those that are ready. A routine that finishes wakes
 * its waiting parent within the same step. Stopping or finishing only marks an entry; sweep frees
 * it once no routine is running and no pass is under way.
 */
#include "platform/engine/routine.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace mb::engine {

uint64_t currentFrame(const Engine& e) { return e.time().frameCount; }
double currentTime(const Engine& e) { return e.time().time; }
double currentRealTime(const Engine& e) { return e.time().unscaledTime; }

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

RoutineId RoutineScheduler::start(Routine routine, Component* owner) {
  auto handle = routine.release();
  if (!handle) return 0;
  handle.promise().scheduler = this;
  handle.promise().owner = owner;
  entries_.push_back(std::make_unique<Entry>(Entry{++lastId_, handle, owner}));
  // Copied before the step because the routine may start others that advance lastId_: if this one
  // is 5 and its child takes 6, the caller must still get 5.
  RoutineId id = lastId_;
  step(*entries_.back());
  sweep();
  return id;
}

void RoutineScheduler::step(Entry& e) {
  e.handle.promise().waitingForChild = 0;
  e.running = true;
  ++runningCount_;
  e.handle.resume();
  --runningCount_;
  e.running = false;
  if (e.handle.done()) {
    e.done = true;
    // Parents go on even when the child failed: its exception goes to onError and is not rethrown
    // in them.
    resumeParentsOf(e.id);
    if (auto error = e.handle.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& ex) {
        if (onError) onError(std::string("frame routine failed: ") + ex.what());
      } catch (...) {
        if (onError) onError("frame routine failed with an unknown error");
      }
    }
  } else {
    e.suspendedAtFrame = currentFrame(engine_);
  }
}

void RoutineScheduler::resumeParentsOf(RoutineId child) {
  // Walks by index because step may start routines and grow entries_, which would invalidate
  // iterators.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& p = *entries_[i];
    auto& promise = p.handle.promise();
    if (p.done || p.cancelled || p.running || promise.waitingForChild != child) continue;
    promise.waitingForChild = 0;
    step(p);
  }
}

void RoutineScheduler::resume(WaitPhase phase) {
  ++resumeDepth_;
  // Routines started during this pass lie beyond n and wait for a later one.
  size_t n = entries_.size();
  uint64_t frame = currentFrame(engine_);
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.done || e.cancelled || e.running) continue;
    const Wait& w = e.handle.promise().wait;
    if (w.phase != phase) continue;
    // A routine suspended in frame 10 is held back until frame 11.
    if (w.atLeastNextFrame && frame <= e.suspendedAtFrame) continue;
    if (w.ready && !w.ready(engine_)) continue;
    step(e);
  }
  --resumeDepth_;
  sweep();
}

void RoutineScheduler::stop(RoutineId id) {
  if (auto* e = find(id)) e->cancelled = true;
  sweep();
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
  for (auto& e : entries_)
    if (e->owner == owner) e->cancelled = true;
  sweep();
}

bool RoutineScheduler::running(RoutineId id) const {
  auto* e = find(id);
  return e && !e->done && !e->cancelled;
}

size_t RoutineScheduler::count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const auto& e) { return !e->done && !e->cancelled; }));
}

// Frames are destroyed only when no routine is on the stack, so a routine may stop itself or
// deactivate its own object.
void RoutineScheduler::sweep() {
  if (runningCount_ > 0 || resumeDepth_ > 0) return;
  // Dead entries leave entries_ before their frames are destroyed, so a local's destructor that
  // calls back into the scheduler finds the list consistent.
  std::vector<std::unique_ptr<Entry>> dead;
  for (auto& e : entries_)
    if (e->done || e->cancelled) dead.push_back(std::move(e));
  std::erase(entries_, nullptr);
  for (auto& e : dead) e->handle.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::find(RoutineId id) const {
  for (auto& e : entries_)
    if (e->id == id) return e.get();
  return nullptr;
}

}  // namespace mb::engine
