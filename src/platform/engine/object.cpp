/*
 * Keeps the scene tree consistent: parent links, sibling order, active flags and attached
 * components. Edits that can change whether an object is effectively active sample that state
 * first, change the tree, then pass the old value to the engine, which needs it to tell a real
 * transition. Roots have no parent, so their sibling order lives in the engine's root list.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace mb::engine {

SceneObject::SceneObject(Engine& engine, ObjectHandle handle, std::string name)
    : engine_(engine), handle_(handle), liveId_(live::acquire()), name_(std::move(name)) {}

SceneObject::~SceneObject() { live::release(liveId_); }

bool SceneObject::activeInHierarchy() const {
  const SceneObject* o = this;
  while (o->parent_) {
    if (!o->active_) return false;
    o = o->parent_;
  }
  // The loop has stopped at the root, whose scene decides for the whole tree.
  return o->active_ && !pendingActivationInTree() && engine_.sceneActivated(o->scene_);
}

bool SceneObject::pendingActivationInTree() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o->pendingActivation_) return true;
  return false;
}

void SceneObject::setActive(bool active) {
  if (active_ == active) return;
  bool was = activeInHierarchy();
  active_ = active;
  engine_.activeChanged(*this, was);
}

void SceneObject::destroy() { engine_.destroy(*this); }

void SceneObject::setParent(SceneObject* parent) {
  if (parent == parent_ || parent == this) return;
  for (auto* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Both are read before unlinking, because they depend on the old chain of parents.
  bool was = activeInHierarchy();
  uint32_t scene = engine_.sceneOf(*this);
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    std::erase(engine_.roots_, this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scene_ = scene;
    engine_.roots_.push_back(this);
  }
  engine_.activeChanged(*this, was);
}

SceneObject* SceneObject::child(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name && !c->destroyed_) return c;
  return nullptr;
}

SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* o = this;
  while (o && !path.empty()) {
    auto slash = path.find('/');
    auto part = path.substr(0, slash);
    // Empty parts are skipped, so "A//B" finds the same as "A/B", and an empty path gives this
    // object.
    o = part.empty() ? o : o->child(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(o);
}

size_t SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_.roots_;
  return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void SceneObject::setSiblingIndex(size_t index) {
  auto& list = parent_ ? parent_->children_ : engine_.roots_;
  auto from = std::find(list.begin(), list.end(), this);
  if (from == list.end()) return;
  // Clamping makes SIZE_MAX mean last; the list holds this object, so size() - 1 cannot wrap.
  auto to = list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size() - 1));
  // Rotating keeps the others in order: moving index 0 to 2 in a, b, c, d gives b, c, a, d.
  if (to > from)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
}

void SceneObject::setAsLastSibling() { setSiblingIndex(SIZE_MAX); }

std::string SceneObject::path() const {
  std::string p = name_;
  for (auto* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  c->serial_ = ++engine_.lastSerial_;
  components_.push_back(std::move(c));
  // Comes last, so the engine sees a component that already has its object, serial and owner.
  engine_.componentAdded(*components_.back());
}

}  // namespace mb::engine
