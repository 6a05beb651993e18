// Components: behaviour attached to a scene object. Main thread only.
//
// Lifecycle, in order (dispatched only by Engine):
//   awake()       once, when added to an active object or when its object first becomes active
//   onEnable()    each time it becomes active and enabled
//   start()       once, just before its first per-frame step
//   fixedUpdate() at the fixed rate, catching up by whole steps
//   update()      every frame
//   lateUpdate()  every frame, after every update() and the routines
//   onDisable()   each time it stops being active and enabled
//   onDestroy()   once, at the end of the frame it was destroyed in (only if awake() ran)
// and onQuit(), onPause(bool), onFocus(bool) when the app quits, pauses or changes focus.
#pragma once

#include <cstdint>

#include "platform/engine/live.h"
#include "platform/engine/routine.h"

namespace mb::engine {

class SceneObject;
class Engine;

class Component {
 public:
  Component() : liveId_(live::acquire()) {}
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() { live::release(liveId_); }

  SceneObject& object() const { return *object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }
  uint64_t serial() const { return serial_; }
  live::Id liveId() const { return liveId_; }
  bool hasObject() const { return object_ != nullptr; }

  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onQuit() {}
  virtual void onPause(bool) {}
  virtual void onFocus(bool) {}

 private:
  friend class Engine;
  friend class SceneObject;

  SceneObject* object_ = nullptr;
  live::Id liveId_;
  uint64_t serial_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool destroyed_ = false;
};

}  // namespace mb::engine
