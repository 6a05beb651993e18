/*
 * Owns the scene tree and moves it through time: objects live in reusable slots, components get
 * their lifecycle callbacks from here, and frame() runs every step in a fixed order. Activation
 * and deactivation maintain live_, the list of enabled components that the per-frame steps walk.
 * destroy() only marks and queues; flushDestroyed() frees at the end of the frame, and scene loads
 * asked for during a frame wait for that point too. Callbacks may change the tree at any time, so
 * loops work on copies and check the flags again before each call.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <optional>

namespace mb::engine {

namespace {
Engine* g_current = nullptr;
constexpr uint32_t kKeptScene = 1;  // objects kept across scene loads
}  // namespace

Engine::Engine() : routines_(*this) {
  g_current = this;
  onError = [](const std::string& line) { std::cerr << "error: " << line << "\n"; };
  // Looks up onError at the time of the call, so a handler installed later also receives the
  // routines' errors.
  routines_.onError = [this](const std::string& line) {
    if (onError) onError(line);
  };
  scenes_.push_back({kKeptScene, "DontDestroyOnLoad", true});
  lastSceneId_ = kKeptScene;
  activeScene_ = ++lastSceneId_;
  // A scene that is active from the start gives root objects a home before any scene is loaded.
  scenes_.push_back({activeScene_, "Untitled", true});
}

Engine::~Engine() {
  // Walks a copy, because destroyNow() removes each root from roots_.
  for (auto* r : std::vector<SceneObject*>(roots_)) destroyNow(*r);
  // Another engine may have become the current one since; that one must stay.
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

bool Engine::hasCurrent() { return g_current != nullptr; }

// ---- objects

SceneObject& Engine::create(std::string name, SceneObject* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  // Every reuse raises the generation, which makes old handles stale: a handle to slot 3,
  // generation 1, resolves to nothing once slot 3 holds generation 2.
  ++slot.generation;
  slot.object.reset(new SceneObject(*this, {index, slot.generation}, std::move(name)));
  SceneObject& o = *slot.object;
  // Inside a build the object is only noted, and endBuild() activates it once the tree around it
  // is complete.
  if (buildDepth_ > 0) {
    o.pendingActivation_ = true;
    pendingActivation_.push_back(&o);
  }
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  } else {
    // Only roots carry a scene of their own; sceneOf() climbs to the root for the rest. While a
    // scene builder runs, new roots belong to the scene being built and not to the active one.
    o.scene_ = buildScene_ ? buildScene_ : activeScene_;
    roots_.push_back(&o);
  }
  return o;
}

SceneObject& Engine::instantiate(const Template& tmpl, SceneObject* parent) {
  // Holds activation back until the template is fully built, so no awake() sees half a tree.
  // Within an outer build, the wait lasts until that one ends.
  beginBuild();
  SceneObject& root = create(tmpl.name, parent);
  if (tmpl.build) tmpl.build(root);
  endBuild();
  return root;
}

SceneObject* Engine::resolve(ObjectHandle h) const {
  // An empty handle and an index beyond the slots give null; so does a slot that was freed or
  // reused.
  if (!h || h.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[h.index];
  return s.generation == h.generation ? s.object.get() : nullptr;
}

// The object goes at the end of the frame, but its routines end now: a completion arriving later
// in this frame must not resume work on an object that is on its way out.
void Engine::destroy(SceneObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  // Queued as a handle, not a pointer: a parent destroyed earlier in the same flush takes its
  // children along, and the handle then resolves to null.
  destroyQueue_.push_back(object.handle());
  stopRoutinesOfTree(object);
}

void Engine::destroy(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  componentDestroyQueue_.push_back(&component);
  routines_.stopOwnedBy(&component);
}

void Engine::stopRoutinesOfTree(SceneObject& object) {
  for (auto& c : object.components_) routines_.stopOwnedBy(c.get());
  for (auto* child : object.children_) stopRoutinesOfTree(*child);
}

// Marks the root, so the whole tree the object belongs to is kept, not the object alone.
void Engine::keepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->scene_ = kKeptScene;
}

// Kept objects come first, then those of activated scenes. A scene that is built but not yet
// activated stays out, so find(), findAll() and forEachAwake() do not reach it.
std::vector<SceneObject*> Engine::roots() const {
  std::vector<SceneObject*> out;
  for (auto* r : roots_)
    if (r->scene_ == kKeptScene) out.push_back(r);
  for (auto* r : roots_)
    if (r->scene_ != kKeptScene && sceneActivated(r->scene_)) out.push_back(r);
  return out;
}

namespace {
// "Name[2]" is the third object of that name among its siblings; a part without a well-formed index
// is a plain name.
std::pair<std::string_view, std::optional<int>> splitIndex(std::string_view part) {
  auto open = part.rfind('[');
  if (open == std::string_view::npos || open == 0 || part.back() != ']') return {part, std::nullopt};
  auto digits = part.substr(open + 1, part.size() - open - 2);
  // At most six digits, so the index cannot overflow an int.
  if (digits.empty() || digits.size() > 6 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return {part, std::nullopt};
  int index = 0;
  for (char d : digits) index = index * 10 + (d - '0');
  return {part.substr(0, open), index};
}

// Matches parts[i..] against the candidates of one level of the tree.
void matchLevel(const std::vector<SceneObject*>& candidates, const std::vector<std::string_view>& parts, size_t i,
                std::vector<SceneObject*>& out) {
  // Patterns with several "**" can reach one object by more than one way; it is kept once, at the
  // place of its first match.
  auto add = [&](SceneObject* o) {
    if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  };
  bool last = i + 1 == parts.size();
  if (parts[i] == "**") {
    if (last) {
      for (auto* c : candidates)
        if (!c->isDestroyed()) add(c);
    } else {
      matchLevel(candidates, parts, i + 1, out);
    }
    for (auto* c : candidates)
      if (!c->isDestroyed()) matchLevel(c->children(), parts, i, out);
    return;
  }
  auto [name, index] = splitIndex(parts[i]);
  // Starts at -1 so that the first match counts as 0. Only undestroyed siblings with a fitting
  // name are counted, separately in each list: "Btn[1]" is the second Btn under every parent
  // reached, and "*[2]" the third child of any name.
  int seen = -1;
  for (auto* c : candidates) {
    if (c->isDestroyed() || (name != "*" && c->name() != name)) continue;
    if (index && ++seen != *index) continue;
    if (last)
      add(c);
    else
      matchLevel(c->children(), parts, i + 1, out);
  }
}

// Empty parts are dropped, so "/A//B/" equals "A/B". The parts are views into the path, whose text
// must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    auto slash = path.find('/');
    auto part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}
}  // namespace

std::vector<SceneObject*> Engine::findAll(std::string_view path) const {
  auto parts = splitPath(path);
  std::vector<SceneObject*> out;
  // A path without parts matches nothing; matchLevel() needs at least one.
  if (!parts.empty()) matchLevel(roots(), parts, 0, out);
  return out;
}

SceneObject* Engine::find(std::string_view path) const {
  auto all = findAll(path);
  return all.empty() ? nullptr : all.front();
}

size_t Engine::objectCount() const {
  return static_cast<size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.object != nullptr; }));
}

// ---- activation

bool Engine::sceneActivated(uint32_t scene) const {
  for (auto& s : scenes_)
    if (s.id == scene) return s.activated;
  return false;
}

uint32_t Engine::sceneOf(const SceneObject& o) const {
  const SceneObject* r = &o;
  while (r->parent_) r = r->parent_;
  return r->scene_;
}

void Engine::componentAdded(Component& c) {
  // On an inactive object nothing happens yet; activateTree() wakes the component when the object
  // becomes active.
  if (!c.object_->activeInHierarchy()) return;
  wake(c);
  // Checked after wake(), because awake() may have disabled or destroyed the component.
  if (c.enabled_ && !c.destroyed_) enable(c);
}

void Engine::wake(Component& c) {
  if (c.awoken_) return;
  // Set before the callback, so an activation triggered from within awake() does not call it
  // twice. enable() and disable() set their flag first for the same reason.
  c.awoken_ = true;
  c.awake();
}

void Engine::enable(Component& c) {
  if (c.enableCalled_) return;
  c.enableCalled_ = true;
  live_.push_back(&c);
  c.onEnable();
}

void Engine::disable(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  std::erase(live_, &c);
  c.onDisable();
}

// The caller passes the state from before its change. Switching an object under an inactive parent
// alters nothing in effect, so no callbacks run.
void Engine::activeChanged(SceneObject& o, bool wasActive) {
  bool now = o.activeInHierarchy();
  if (now == wasActive) return;
  if (now)
    activateTree(o);
  else
    deactivateTree(o);
}

// Components may change the tree from their callbacks, so walk over snapshots and re-check.
void Engine::activateTree(SceneObject& o) {
  if (!o.activeInHierarchy()) return;
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (auto* c : comps) {
    // An earlier component's callback may have destroyed this one or deactivated the object.
    if (c->destroyed_ || !o.activeInHierarchy()) continue;
    wake(*c);
    if (c->enabled_ && !c->destroyed_ && o.activeInHierarchy()) enable(*c);
  }
  auto children = o.children_;
  for (auto* ch : children)
    if (ch->active_ && ch->parent_ == &o) activateTree(*ch);
}

// Visits the whole subtree without asking what was active; disable() ignores components that were
// never enabled. Routines end here as well, and becoming active again does not bring them back.
void Engine::deactivateTree(SceneObject& o) {
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (auto* c : comps) {
    disable(*c);
    routines_.stopOwnedBy(c);
  }
  auto children = o.children_;
  for (auto* ch : children)
    if (ch->parent_ == &o) deactivateTree(*ch);
}

void Engine::beginBuild() { ++buildDepth_; }

void Engine::endBuild() {
  // Builds nest, and only the outermost one activates.
  if (--buildDepth_ > 0) return;
  // Taken out of the member first, since callbacks below may start builds that fill it again.
  auto pending = std::move(pendingActivation_);
  pendingActivation_.clear();
  // All marks are cleared before the first awake() runs, so no object of the build still counts as
  // pending by then. An object reached both through its parent and through this list wakes once,
  // thanks to the flags in wake() and enable().
  for (auto* o : pending) o->pendingActivation_ = false;
  for (auto* o : pending) activateTree(*o);
}

// ---- destruction

void Engine::flushDestroyed() {
  // Repeats until both queues are empty, because onDestroy() may destroy more.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Components go before objects: their queue holds plain pointers, which would dangle once the
    // owning object is freed.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto* c : comps) destroyComponentNow(*c);
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto h : queue)
      if (auto* o = resolve(h)) destroyNow(*o);
  }
}

void Engine::destroyComponentNow(Component& c) {
  SceneObject& o = *c.object_;
  c.destroyed_ = true;
  disable(c);
  routines_.stopOwnedBy(&c);
  if (c.awoken_) c.onDestroy();
  std::erase(live_, &c);
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  // The object owns the component, so this frees it; nothing may touch it afterwards.
  if (it != o.components_.end()) o.components_.erase(it);
}

// Callbacks run parent first; memory is released children first.
void Engine::destroyNow(SceneObject& o) {
  o.destroyed_ = true;
  // All components are disabled before the first onDestroy(), so none of them is still enabled
  // when another cleans up. The listeners then run while the object and its children still exist.
  for (auto& c : o.components_) {
    c->destroyed_ = true;
    disable(*c);
    routines_.stopOwnedBy(c.get());
  }
  for (auto& c : o.components_)
    if (c->awoken_) c->onDestroy();
  auto listeners = destroyedListeners_;  // a listener may add another
  for (auto& l : listeners) l(o);
  // A copy, since each child removes itself from children_.
  auto children = o.children_;
  for (auto* ch : children) destroyNow(*ch);
  if (o.parent_)
    std::erase(o.parent_->children_, &o);
  else
    std::erase(roots_, &o);
  std::erase(pendingActivation_, &o);
  release(o);
}

void Engine::release(SceneObject& o) {
  for (auto& c : o.components_) std::erase(live_, c.get());
  uint32_t index = o.handle_.index;
  // The generation stays as it is; old handles give null because the slot is empty, and create()
  // raises it on reuse.
  slots_[index].object.reset();
  freeSlots_.push_back(index);
}

void Engine::onObjectDestroyed(std::function<void(SceneObject&)> listener) {
  destroyedListeners_.push_back(std::move(listener));
}

// ---- scenes

void Engine::registerScene(std::string name, SceneBuilder builder) {
  // Registering a name again replaces its builder, so names stay unique.
  for (auto& [n, b] : registry_)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  registry_.emplace_back(std::move(name), std::move(builder));
}

bool Engine::hasScene(std::string_view name) const {
  return std::any_of(registry_.begin(), registry_.end(), [&](auto& r) { return r.first == name; });
}

// Builds without activating. An unregistered name still gets an id and an empty scene, so the load
// goes through after its error was reported.
uint32_t Engine::buildScene(const std::string& name) {
  uint32_t id = ++lastSceneId_;
  scenes_.push_back({id, name, false});
  for (auto& [n, builder] : registry_) {
    if (n != name) continue;
    // Put back afterwards, so a build started from inside another builder does not change where
    // the outer one places its roots.
    uint32_t previous = buildScene_;
    buildScene_ = id;
    builder(*this);
    buildScene_ = previous;
    break;
  }
  return id;
}

// The new scene replaces every other loaded scene; kept objects stay.
void Engine::activateScene(uint32_t scene) {
  for (auto* r : std::vector<SceneObject*>(roots_))
    if (r->scene_ != kKeptScene && r->scene_ != scene) destroyNow(*r);
  std::erase_if(scenes_, [&](const SceneInfo& s) {
    return s.id != kKeptScene && s.id != scene &&
           std::none_of(loads_.begin(), loads_.end(), [&](const PendingLoad& l) { return l.scene == s.id; });
  });
  // Activated and made current before its trees wake, so an awake() can already find the scene's
  // objects, and roots it creates belong there.
  for (auto& s : scenes_)
    if (s.id == scene) s.activated = true;
  activeScene_ = scene;
  for (auto* r : std::vector<SceneObject*>(roots_))
    if (r->scene_ == scene) activateTree(*r);
}

void Engine::loadScene(const std::string& name) {
  if (!hasScene(name) && onError) onError("scene not registered: " + name);
  auto load = std::make_shared<SceneLoad>();
  load->scene = name;
  // During a frame the load is only queued, so objects whose callbacks are running do not vanish
  // under them. Scene 0 marks an entry that is not built yet. Outside a frame the load is complete
  // on return.
  if (inFrame_) {
    loads_.push_back({load, 0});
    return;
  }
  activateScene(buildScene(name));
  load->progress = 1;
  load->isDone = true;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(const std::string& name) {
  if (!hasScene(name) && onError) onError("scene not registered: " + name);
  auto load = std::make_shared<SceneLoad>();
  load->scene = name;
  loads_.push_back({load, 0});
  return load;
}

// Loads are built at the end of the frame they were asked in, and activated at the end of the
// first frame in which they are allowed to.
void Engine::processLoads() {
  // Goes by index because a builder may ask for another load, which grows loads_; that one is
  // built in the same pass.
  for (size_t i = 0; i < loads_.size(); ++i) {
    if (loads_[i].scene == 0) {
      loads_[i].scene = buildScene(loads_[i].load->scene);
      // Built and waiting for allowActivation; the value reaches 1 only after activation.
      loads_[i].load->progress = 0.9f;
    }
  }
  for (size_t i = 0; i < loads_.size(); ++i) {
    if (!loads_[i].load->allowActivation) continue;
    // Copied and removed before activating, because callbacks may queue further loads and move the
    // entries.
    PendingLoad done = loads_[i];
    loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
    activateScene(done.scene);
    done.load->progress = 1;
    done.load->isDone = true;
    break;  // one activation per frame
  }
}

std::string Engine::activeSceneName() const {
  for (auto& s : scenes_)
    if (s.id == activeScene_) return s.name;
  return {};
}

// ---- frame

uint64_t Engine::addSystem(Phase phase, std::function<void(Engine&)> system) {
  systems_.push_back({++lastSystemId_, phase, std::move(system)});
  return lastSystemId_;
}

void Engine::removeSystem(uint64_t id) {
  std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void Engine::runSystems(Phase phase) {
  // A copy, so systems added or removed while it runs count only from the next pass.
  auto snapshot = systems_;
  for (auto& s : snapshot)
    if (s.phase == phase) s.run(*this);
}

void Engine::runStarts(const std::vector<Component*>& snapshot) {
  for (auto* c : snapshot) {
    // A component disabled since the snapshot keeps its start() for a later frame.
    if (c->started_ || !c->enableCalled_ || c->destroyed_) continue;
    c->started_ = true;
    c->start();
  }
}

template <class F>
void Engine::forEachLive(F&& f) {
  auto snapshot = live_;
  // Components enabled during the walk are not in the snapshot; the flags skip those disabled,
  // destroyed or not yet started.
  for (auto* c : snapshot)
    if (c->enableCalled_ && c->started_ && !c->destroyed_) f(*c);
}

template <class F>
void Engine::forEachAwake(F&& f) {
  // Collects first and calls afterwards, so callbacks cannot disturb the walk. Disabled components
  // are included as long as awake() has run and their object is active.
  std::vector<Component*> all;
  for (auto* r : roots()) {
    std::vector<SceneObject*> stack{r};
    while (!stack.empty()) {
      auto* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy()) continue;
      for (auto& c : o->components_)
        if (c->awoken_ && !c->destroyed_) all.push_back(c.get());
      // Pushed in reverse, so the stack hands the children out in their own order.
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
  }
  for (auto* c : all) f(*c);
}

void Engine::frame(double realDeltaSeconds) {
  inFrame_ = true;
  Time& t = time_;
  ++t.frameCount;
  double real = std::max(0.0, realDeltaSeconds);
  t.unscaledDeltaTime = static_cast<float>(real);
  t.unscaledTime += real;
  // Only the scaled time is capped. With a maximum of 0.1 and a time scale of 2, a frame of 0.5 s
  // adds 0.5 to the unscaled time and 0.2 to the scaled one.
  double scaled = std::min(real, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
  t.deltaTime = static_cast<float>(scaled);
  t.time += scaled;

  mainQueue_.drain();
  runSystems(Phase::FrameStart);

  fixedAccumulator_ += scaled;
  // The remainder carries over: 0.05 s at steps of 0.02 gives two fixed updates and leaves about
  // 0.01 for the next frame. A step of zero must be kept out, as the loop would never end.
  if (t.fixedDeltaTime > 0 && fixedAccumulator_ >= t.fixedDeltaTime) {
    runStarts(std::vector<Component*>(live_));
    float saved = t.deltaTime;
    // During fixedUpdate(), deltaTime reads as the fixed step; the frame's own value returns
    // below.
    t.deltaTime = t.fixedDeltaTime;
    while (fixedAccumulator_ >= t.fixedDeltaTime) {
      fixedAccumulator_ -= t.fixedDeltaTime;
      forEachLive([](Component& c) { c.fixedUpdate(); });
    }
    t.deltaTime = saved;
  }

  // Needed again for components enabled during the fixed steps, and for frames that had none.
  runStarts(std::vector<Component*>(live_));
  forEachLive([](Component& c) { c.update(); });
  runSystems(Phase::AfterUpdate);
  routines_.resume(WaitPhase::Update);
  forEachLive([](Component& c) { c.lateUpdate(); });
  runSystems(Phase::AfterLateUpdate);
  runSystems(Phase::Render);
  routines_.resume(WaitPhase::EndOfFrame);
  runSystems(Phase::EndOfFrame);
  flushDestroyed();
  processLoads();
  // The second flush frees what callbacks destroyed while a scene was being built or activated.
  flushDestroyed();
  inFrame_ = false;
}

void Engine::sendPause(bool paused) {
  forEachAwake([paused](Component& c) { c.onPause(paused); });
}

void Engine::sendFocus(bool focused) {
  forEachAwake([focused](Component& c) { c.onFocus(focused); });
}

void Engine::quit() {
  if (quitRequested_) return;
  // Set before the callbacks, so a quit() from within onQuit() returns at once.
  quitRequested_ = true;
  forEachAwake([](Component& c) { c.onQuit(); });
}

}  // namespace mb::engine
