// The engine: scene objects, scenes, the frame loop, time, random, routines and the main-thread
// queue. Everything here runs on the main thread except MainQueue::post.
//
// Index of engine.cpp:
//   objects      create, find, destroy (deferred), keep across loads
//   activation   awake / enable / disable propagation, build scopes
//   scenes       registry, load now, load in the background with held activation
//   frame        the phases of one frame, in order
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/main_queue.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"

namespace mb::engine {

// Phases where systems (input, tweens, rendering, audio) hook into a frame.
enum class Phase { FrameStart, AfterUpdate, AfterLateUpdate, Render, EndOfFrame };

using SceneBuilder = std::function<void(Engine&)>;

// A background scene load. Activation waits until allowActivation is true.
struct SceneLoad {
  std::string scene;
  bool allowActivation = true;
  float progress = 0;  // 0.9 once built and waiting for activation, 1 when active
  bool isDone = false;
};

// A UI template: builds a fresh, independent copy of itself under a root each time it is copied.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the app runs on (the most recently created one).
  static Engine& current();
  static bool hasCurrent();

  // Objects.
  SceneObject& create(std::string name, SceneObject* parent = nullptr);
  SceneObject& instantiate(const Template& tmpl, SceneObject* parent = nullptr);
  SceneObject* resolve(ObjectHandle h) const;
  void destroy(SceneObject& object);
  void destroy(Component& component);
  void keepAcrossLoads(SceneObject& object);
  std::vector<SceneObject*> roots() const;  // of every loaded scene, kept objects first
  // Paths from a root: "A/B", "*" matches one name, "**" any number of levels, "B[1]" the second
  // of the siblings named B (counting from 0).
  std::vector<SceneObject*> findAll(std::string_view path) const;
  SceneObject* find(std::string_view path) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const;

  // Scenes.
  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  void loadScene(const std::string& name);
  std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
  std::string activeSceneName() const;

  // Frames.
  void frame(double realDeltaSeconds);
  bool inFrame() const { return inFrame_; }
  uint64_t addSystem(Phase phase, std::function<void(Engine&)> system);
  void removeSystem(uint64_t id);
  void onObjectDestroyed(std::function<void(SceneObject&)> listener);

  // App events, sent to every awake component of an active object.
  void sendPause(bool paused);
  void sendFocus(bool focused);
  void quit();
  bool quitRequested() const { return quitRequested_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  DeviceClock& clock() { return clock_; }
  LocalDateTime localNow() const { return clock_.now(time_.unscaledTime); }
  Random& random() { return random_; }
  MainQueue& mainQueue() { return mainQueue_; }
  RoutineScheduler& routines() { return routines_; }

  std::function<void(const std::string&)> onError;
  size_t objectCount() const;

 private:
  friend class SceneObject;
  friend class Component;
  struct Slot {
    std::unique_ptr<SceneObject> object;
    uint32_t generation = 0;
  };
  struct SceneInfo {
    uint32_t id;
    std::string name;
    bool activated;
  };
  struct System {
    uint64_t id;
    Phase phase;
    std::function<void(Engine&)> run;
  };
  struct PendingLoad {
    std::shared_ptr<SceneLoad> load;
    uint32_t scene = 0;  // 0 until built
  };

  // activation
  void componentAdded(Component& c);
  void activeChanged(SceneObject& o, bool wasActive);
  void activateTree(SceneObject& o);
  void deactivateTree(SceneObject& o);
  void wake(Component& c);
  void enable(Component& c);
  void disable(Component& c);
  void beginBuild();
  void endBuild();
  bool sceneActivated(uint32_t scene) const;
  uint32_t sceneOf(const SceneObject& o) const;

  // destruction
  void flushDestroyed();
  void destroyNow(SceneObject& o);
  void destroyComponentNow(Component& c);
  void stopRoutinesOfTree(SceneObject& o);
  void release(SceneObject& o);

  // scenes
  uint32_t buildScene(const std::string& name);
  void activateScene(uint32_t scene);
  void processLoads();

  void runSystems(Phase phase);
  void runStarts(const std::vector<Component*>& snapshot);
  template <class F>
  void forEachLive(F&& f);
  template <class F>
  void forEachAwake(F&& f);

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<SceneObject*> roots_;
  std::vector<SceneInfo> scenes_;
  std::vector<std::pair<std::string, SceneBuilder>> registry_;
  std::vector<Component*> live_;  // enabled components of active objects, in enable order
  std::vector<ObjectHandle> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<SceneObject*> pendingActivation_;
  std::vector<PendingLoad> loads_;
  std::vector<System> systems_;
  std::vector<std::function<void(SceneObject&)>> destroyedListeners_;
  uint32_t activeScene_ = 0;
  uint32_t buildScene_ = 0;
  uint32_t lastSceneId_ = 0;
  uint64_t lastSystemId_ = 0;
  uint64_t lastSerial_ = 0;
  int buildDepth_ = 0;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  double fixedAccumulator_ = 0;
  Time time_;
  DeviceClock clock_;
  Random random_;
  MainQueue mainQueue_;
  RoutineScheduler routines_;
};

template <class T>
T* Engine::findComponent(bool includeInactive) const {
  for (auto* root : roots())
    if (auto* t = root->getInChildren<T>(includeInactive)) return t;
  return nullptr;
}

}  // namespace mb::engine
