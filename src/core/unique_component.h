// UniqueComponent<T>: the one live T of a run, as T::Instance() (null while there is none). A component
// that derives from it claims the slot when it is created and frees it when it is destroyed (also when
// the engine shuts down, so a new engine starts without one). What a later duplicate does is the type's
// choice: destroy its scene object, destroy only itself, or stay alive unregistered.
//
// Derived types that override awake or onDestroy call the base first; claim() tells whether this
// component became the instance. Main thread only.
#pragma once

#include "platform/engine/engine.h"

namespace mb {

enum class OnDuplicate { DestroyObject, DestroyComponent, KeepUnregistered };

template <class T, OnDuplicate Duplicate = OnDuplicate::DestroyObject>
class UniqueComponent : public engine::Component {
 public:
  static T* Instance() { return instance_; }

 protected:
  void awake() override { claim(); }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

  // Records this component as the instance, or deals with it as a duplicate; true when it is the instance.
  bool claim() {
    if (!instance_ || instance_ == this) {
      instance_ = static_cast<T*>(this);
      return true;
    }
    if constexpr (Duplicate == OnDuplicate::DestroyObject)
      engine().destroy(object());
    else if constexpr (Duplicate == OnDuplicate::DestroyComponent)
      engine().destroy(*this);
    return false;
  }

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace mb
