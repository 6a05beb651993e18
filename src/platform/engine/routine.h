// Frame routines: C++20 coroutines run by the engine on the main thread.
//
//   Routine blink(Image& img) {
//     while (true) { img.setVisible(!img.visible()); co_await waitSeconds(0.5); }
//   }
//   component.startRoutine(blink(img));
//
// A routine runs at once up to its first co_await; it then resumes in later frames, after the
// per-frame step of components (or at the end of the frame for endOfFrame()). It belongs to the
// component that started it and ends with it, and when its scene object is deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <utility>

namespace mb::engine {

class Engine;
class Component;
class RoutineScheduler;

using RoutineId = uint64_t;

enum class WaitPhase { Update, EndOfFrame };

// What a suspended routine waits for. `ready` is polled on the main thread.
struct Wait {
  WaitPhase phase = WaitPhase::Update;
  // When true, the wait cannot end in the frame it began, even if ready already holds.
  bool atLeastNextFrame = true;
  std::function<bool(const Engine&)> ready;
};

struct NextFrame {};
struct EndOfFrame {};
struct GameSeconds {
  double seconds;
};
struct RealSeconds {
  double seconds;
};
struct Until {
  std::function<bool()> condition;
};

inline NextFrame nextFrame() { return {}; }
inline EndOfFrame endOfFrame() { return {}; }
inline GameSeconds waitSeconds(double s) { return {s}; }
inline RealSeconds waitRealSeconds(double s) { return {s}; }
inline Until waitUntil(std::function<bool()> c) { return {std::move(c)}; }

// An outside task's result, completed on the main thread (usually from MainQueue work).
template <class T>
class Task {
 public:
  // Shared between the copies of a Task and the routines awaiting it, so completing one copy
  // completes them all.
  struct State {
    std::optional<T> value;
  };
  Task() : state_(std::make_shared<State>()) {}
  bool done() const { return state_->value.has_value(); }
  // Requires done(); before completion there is no value to read.
  const T& value() const { return *state_->value; }
  void complete(T v) { state_->value = std::move(v); }
  std::shared_ptr<State> state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

// Move-only owner of a coroutine frame that has not been handed to a scheduler; a Routine that is
// never started destroys its frame unrun.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    Wait wait;
    RoutineId waitingForChild = 0;  // resumed as soon as that routine ends
    std::exception_ptr error;
    // Set by start before the first resume; the timed and child waits read it to reach the clock
    // and the scheduler.
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    // Holds the body back until start has filled in scheduler and owner, which the first co_await
    // may need.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Keeps the finished frame in existence so that step can still call done() and read error; the
    // scheduler then destroys it.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // With these overloads present, every co_await in a Routine passes through one of them, so
    // awaiting a type not listed here does not compile.
    auto await_transform(NextFrame);
    auto await_transform(EndOfFrame);
    auto await_transform(GameSeconds);
    auto await_transform(RealSeconds);
    auto await_transform(Until);
    auto await_transform(Routine child);
    template <class T>
    auto await_transform(const Task<T>& task);
  };

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  // Gives up ownership: the caller must now destroy the handle, and this object's destructor does
  // nothing.
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// Owns every running routine; the engine drives it.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();

  // Returns 0 for an empty routine. Real ids start at 1, which lets 0 also mean no child in
  // waitingForChild.
  RoutineId start(Routine routine, Component* owner);
  void stop(RoutineId id);
  // Also ends children awaited by the owner's routines, since a child is started with its parent's
  // owner.
  void stopOwnedBy(const Component* owner);
  bool running(RoutineId id) const;
  size_t count() const;
  void resume(WaitPhase phase);
  const Engine& engine() const { return engine_; }

  // May be left empty, in which case a routine's exception is dropped.
  std::function<void(const std::string&)> onError;

 private:
  struct Entry {
    RoutineId id;
    Routine::Handle handle;
    Component* owner;
    uint64_t suspendedAtFrame = 0;
    bool running = false;
    bool cancelled = false;
    bool done = false;
  };
  void step(Entry& e);
  void resumeParentsOf(RoutineId child);
  void sweep();
  Entry* find(RoutineId id) const;

  Engine& engine_;
  // Held by pointer so that an Entry& stays valid while a nested start grows the vector.
  std::vector<std::unique_ptr<Entry>> entries_;
  RoutineId lastId_ = 0;
  // Above zero while resume walks entries_; sweep then erases nothing, so the indexes stay right.
  int resumeDepth_ = 0;
  // Counts nested steps: a routine that is starting a child makes it 2. A frame on the stack must
  // not be destroyed.
  int runningCount_ = 0;
};

// These let the inline waits below read the clock while Engine is only forward-declared.
uint64_t currentFrame(const Engine& e);
double currentTime(const Engine& e);
double currentRealTime(const Engine& e);

namespace detail {
struct WaitAwaiter {
  Routine::promise_type& promise;
  Wait wait;
  bool await_ready() const noexcept { return false; }
  // The wait moves into the promise only on suspension, which is where resume looks for it.
  void await_suspend(std::coroutine_handle<>) { promise.wait = std::move(wait); }
  void await_resume() const noexcept {}
};

// A child that finishes wakes its parent directly through waitingForChild. The polled condition
// covers a child that was stopped: it never reaches that path, but running turns false and the
// next Update pass resumes the parent.
struct ChildAwaiter {
  Routine::promise_type& promise;
  RoutineId child = 0;
  bool finished = false;
  // A child that ended during its start costs no suspension, so the parent carries on at once.
  bool await_ready() const noexcept { return finished; }
  void await_suspend(std::coroutine_handle<>) {
    auto* scheduler = promise.scheduler;
    auto id = child;
    promise.waitingForChild = id;
    promise.wait = Wait{WaitPhase::Update, false, [scheduler, id](const Engine&) { return !scheduler->running(id); }};
  }
  void await_resume() const noexcept {}
};

template <class T>
struct TaskAwaiter {
  Routine::promise_type& promise;
  std::shared_ptr<typename Task<T>::State> state;
  bool await_ready() const noexcept { return state->value.has_value(); }
  void await_suspend(std::coroutine_handle<>) {
    // The shared state is captured by value, so the poll stays valid after the Task itself is
    // gone.
    auto s = state;
    promise.wait = Wait{WaitPhase::Update, false, [s](const Engine&) { return s->value.has_value(); }};
  }
  // Returns a copy, leaving the value in place for other routines awaiting the same task.
  T await_resume() const { return *state->value; }
};
}  // namespace detail

inline auto Routine::promise_type::await_transform(NextFrame) {
  return detail::WaitAwaiter{*this, Wait{WaitPhase::Update, true, [](const Engine&) { return true; }}};
}
// Needs no later frame, so a routine that awaits this during Update resumes at the end of that
// same frame.
inline auto Routine::promise_type::await_transform(EndOfFrame) {
  return detail::WaitAwaiter{*this, Wait{WaitPhase::EndOfFrame, false, [](const Engine&) { return true; }}};
}
inline auto Routine::promise_type::await_transform(GameSeconds s) {
  // Fixed when the co_await is evaluated: at time 10 a wait of 0.5 ends at 10.5. The small
  // tolerance lets a frame that lands a rounding error short of 10.5 count, where it would
  // otherwise slip by a whole frame. Zero seconds still waits for the next frame.
  double deadline = currentTime(scheduler->engine()) + s.seconds;
  return detail::WaitAwaiter{
      *this, Wait{WaitPhase::Update, true, [deadline](const Engine& e) { return currentTime(e) >= deadline - 1e-7; }}};
}
// Measured on unscaled time, so it keeps running while timeScale is 0.
inline auto Routine::promise_type::await_transform(RealSeconds s) {
  double deadline = currentRealTime(scheduler->engine()) + s.seconds;
  return detail::WaitAwaiter{
      *this, Wait{WaitPhase::Update, true, [deadline](const Engine& e) { return currentRealTime(e) >= deadline - 1e-7; }}};
}
// The condition is first tested in the next frame, even if it is true already.
inline auto Routine::promise_type::await_transform(Until u) {
  return detail::WaitAwaiter{
      *this, Wait{WaitPhase::Update, true, [c = std::move(u.condition)](const Engine&) { return c(); }}};
}
inline auto Routine::promise_type::await_transform(Routine child) {
  // Runs the child up to its first suspension before the parent suspends. An empty child yields id
  // 0, which is not running, so the parent does not wait.
  RoutineId id = scheduler->start(std::move(child), owner);
  return detail::ChildAwaiter{*this, id, !scheduler->running(id)};
}
template <class T>
auto Routine::promise_type::await_transform(const Task<T>& task) {
  return detail::TaskAwaiter<T>{*this, task.state()};
}

}  // namespace mb::engine
