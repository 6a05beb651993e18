// Ref<T>: a handle to a component or a scene object that is safe to keep across frames. It reads as
// null from the moment its target is marked for destruction (destroy(), a scene change, the engine
// going) and never points at a later object that took the same memory. A read is one indexed look into
// the liveness table plus the target's own flags. Main thread only.
#pragma once

#include <cassert>
#include <concepts>
#include <utility>

#include "platform/engine/object.h"

namespace mb::engine {

namespace detail {
// Marked for destruction (the memory is still there until the end of the frame).
inline bool marked(const Component& c) { return c.isDestroyed() || (c.hasObject() && c.object().isDestroyed()); }
inline bool marked(const SceneObject& o) { return o.isDestroyed(); }
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}   // NOLINT: implicit on purpose, like a pointer
  Ref(T* target) { reset(target); }  // NOLINT: implicit on purpose, like a pointer

  void reset(T* target) {
    ptr_ = target;
    id_ = target ? target->liveId() : live::Id{};
  }
  // Null once the target is gone; the memory is only read while its liveness slot says it lives.
  T* get() const {
    if (!ptr_ || !live::alive(id_) || detail::marked(*ptr_)) return nullptr;
    return ptr_;
  }
  T* operator->() const {
    T* t = get();
    assert(t && "Ref read after its target went");
    return t;
  }
  T& operator*() const { return *operator->(); }
  operator T*() const { return get(); }  // NOLINT: reads (and tests) like the pointer it replaces

 private:
  T* ptr_ = nullptr;
  live::Id id_;
};

// A handle to an interface that a component implements, where the interface is no component itself (a
// lower layer's view of an upper one's component): null once that component is gone, like Ref<T>.
template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}  // NOLINT: implicit on purpose, like a pointer
  template <class C>
    requires std::derived_from<C, Component> && std::convertible_to<C*, I*>
  InterfaceRef(C* component) : owner_(component), ptr_(component) {}  // NOLINT: like a pointer

  I* get() const { return owner_.get() ? ptr_ : nullptr; }
  I* operator->() const {
    I* i = get();
    assert(i && "InterfaceRef read after its target went");
    return i;
  }
  I& operator*() const { return *operator->(); }
  operator I*() const { return get(); }  // NOLINT: reads (and tests) like the pointer it replaces

 private:
  Ref<Component> owner_;
  I* ptr_ = nullptr;
};

// A handler for an event of another object that calls back into `owner`: it does nothing once the owner
// is gone, since the object that raises the event (a button, say) may outlive the component listening.
template <class C, class F>
auto whileAlive(C* owner, F handler) {
  return [owner = Ref<C>(owner), handler = std::move(handler)](auto&&... args) {
    if (owner) handler(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace mb::engine
