// SceneSingleton<T>: base of the long-lived manager components. At most one live T; Instance() finds
// it in the loaded scenes or creates it on a new scene object named after T, kept across scene loads.
// A later duplicate destroys its own scene object when it is created.
//
// Main thread only. The recorded instance is cleared when its component is destroyed (also when the
// engine shuts down), so a new engine starts without one.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace mb {

namespace detail {
// "mb::MainUseInfo" -> "MainUseInfo", from the compiler's spelling of T.
template <class T>
constexpr std::string_view bareTypeName() {
  std::string_view f = __PRETTY_FUNCTION__;
  auto begin = f.find("T = ") + 4;
  auto end = f.find_first_of(";]", begin);
  std::string_view full = f.substr(begin, end - begin);
  auto colons = full.rfind("::");
  return colons == std::string_view::npos ? full : full.substr(colons + 2);
}
}  // namespace detail

template <class T>
class SceneSingleton : public engine::Component {
 public:
  static T& Instance() {
    if (instance_) return *instance_;
    auto& engine = engine::Engine::current();
    if (T* found = engine.findComponent<T>()) {
      instance_ = found;
      return *instance_;
    }
    // Kept before the component is added, so it wakes at once even while a scene is being built.
    auto& holder = engine.create(std::string(detail::bareTypeName<T>()));
    engine.keepAcrossLoads(holder);
    T& created = holder.add<T>();
    if (!instance_) instance_ = &created;  // its creation step is deferred inside a template copy
    return *instance_;
  }

  // The live instance, or null; never creates one.
  static T* Existing() { return instance_; }

 protected:
  // Derived types that override these call the base first.
  void awake() override {
    if (!instance_) {
      instance_ = static_cast<T*>(this);
      engine().keepAcrossLoads(object());
    } else if (instance_ != this) {
      engine().destroy(object());
    }
  }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace mb
