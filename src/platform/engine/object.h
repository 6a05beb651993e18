// Scene objects: a named node of the scene tree with an active flag, children, components and a
// rectangle. Main thread only. The engine owns every object; destroy() is deferred to the end of
// the frame. Keep a Ref<T> (platform/engine/ref.h), not a raw pointer, across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace mb::engine {

class Engine;

struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = no object
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  Engine& engine() const { return engine_; }
  ObjectHandle handle() const { return handle_; }
  live::Id liveId() const { return liveId_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);
  bool isDestroyed() const { return destroyed_; }
  void destroy();

  SceneObject* parent() const { return parent_; }
  // Appends this object as the last child of `parent` (nullptr: a root of its scene).
  void setParent(SceneObject* parent);
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* child(std::string_view name) const;
  // Slash-separated names below this object ("Panel/CloseBtn").
  SceneObject* find(std::string_view path) const;
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  void setAsLastSibling();
  std::string path() const;  // from the scene root, slash-separated

  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }

  template <class T, class... Args>
  T& add(Args&&... args);
  template <class T>
  T* get() const;
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  template <class T>
  void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  SceneObject(Engine& engine, ObjectHandle handle, std::string name);
  void attach(std::unique_ptr<Component> c);
  bool pendingActivationInTree() const;

  Engine& engine_;
  ObjectHandle handle_;
  live::Id liveId_;
  std::string name_;
  bool active_ = true;
  bool destroyed_ = false;
  bool pendingActivation_ = false;
  uint32_t scene_ = 0;  // root objects only: the scene it belongs to
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_;
};

// Activates or deactivates an object that may be absent (a field a scene left unwired).
inline void setActive(SceneObject* object, bool active) {
  if (object) object->setActive(active);
}

template <class T, class... Args>
T& SceneObject::add(Args&&... args) {
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  attach(std::move(owned));
  return ref;
}

template <class T>
T* SceneObject::get() const {
  for (auto& c : components_)
    if (!c->isDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = get<T>()) return t;
  for (auto* c : children_)
    if (auto* t = c->getInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void SceneObject::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (!c->isDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto* c : children_) c->getAllInChildren(out, includeInactive);
}

}  // namespace mb::engine
