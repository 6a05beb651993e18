/*
 * Connects a component to its engine: changes of the enabled flag become enable and disable calls,
 * and routines are started with the component as their owner.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"

namespace mb::engine {

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Otherwise only the flag changes; activateTree() reads it when the object becomes active.
  if (!object_ || !awoken_ || destroyed_ || !object_->activeInHierarchy()) return;
  if (enabled)
    engine().enable(*this);
  else
    engine().disable(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
  // Refused because deactivation stops a component's routines; the id 0 means that none was
  // started.
  if (destroyed_ || !object_->activeInHierarchy()) {
    if (engine().onError) engine().onError("cannot start a routine on inactive object " + object_->path());
    return 0;
  }
  return engine().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }

void Component::stopAllRoutines() { engine().routines().stopOwnedBy(this); }

}  // namespace mb::engine
