// SceneSingleton<T>: base of the long-lived manager components. At most one live T; Instance() finds
// it in the loaded scenes or creates it on a new scene object named after T, kept across scene loads.
// A later duplicate destroys its own scene object when it is created.
//
// Main thread only. The recorded instance is cleared when its component is destroyed (also when the
// engine shuts down), so a new engine starts without one.
#pragma once

#include <string>
#include <string_view>

#include "core/unique_component.h"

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
class SceneSingleton : public UniqueComponent<T> {
  using Unique = UniqueComponent<T>;

 public:
  static T& Instance() {
    if (T* live = Unique::Instance()) return *live;
    auto& engine = engine::Engine::current();
    if (T* found = engine.findComponent<T>()) {
      found->claimFound();
      return *found;
    }
    // Kept before the component is added, so it wakes at once even while a scene is being built.
    auto& holder = engine.create(std::string(detail::bareTypeName<T>()));
    engine.keepAcrossLoads(holder);
    T& created = holder.add<T>();
    if (T* live = Unique::Instance()) return *live;
    created.claimFound();  // its creation step is deferred inside a template copy
    return created;
  }

  // The live instance, or null; never creates one.
  static T* Existing() { return Unique::Instance(); }

 protected:
  // Derived types that override these call the base first.
  void awake() override {
    if (Unique::claim()) this->engine().keepAcrossLoads(this->object());
  }

 private:
  void claimFound() { Unique::claim(); }
};

}  // namespace mb
