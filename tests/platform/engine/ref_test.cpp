/*
 * Checks that a Ref handle reads null once its target has been destroyed, replaced by a scene load
 * or torn down with its engine, and stays valid otherwise. Each test builds its own Engine, takes
 * handles to objects or components, ends some of them and reads the handles again, often after a
 * frame. The probe and slot counters in live are shared by all engines, so tests compare
 * differences or a baseline, not absolute values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/recorder.h"

using namespace mb::engine;
using mb::engine::test::Journal;
using mb::engine::test::Recorder;

namespace {

class Other : public Component {};

struct Target {
  SceneObject* object;
  Recorder* component;
};

// Each case puts its target out of reach in one way; both handles read null at once and after the frame.
struct Ending {
  const char* name;
  std::function<void(Engine&, Target)> end;
};

TEST(RefTest, GoesNullHowEverTheTargetEnds) {
  const Ending endings[] = {
      {"object destroyed", [](Engine&, Target t) { t.object->destroy(); }},
      {"parent destroyed", [](Engine&, Target t) { t.object->parent()->destroy(); }},
      {"scene replaced", [](Engine& e, Target) { e.loadScene("Next"); }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    Journal j;
    Engine engine;
    // Registered for every row, though only the scene replacement loads it; it has to be known
    // before that row runs.
    engine.registerScene("Next", [](Engine& e) { e.create("Fresh"); });
    SceneObject& parent = engine.create("Parent");
    SceneObject& o = engine.create("A", &parent);
    Ref<SceneObject> object(&o);
    Ref<Recorder> component(&o.add<Recorder>(j, "a"));
    ASSERT_EQ(object, &o);
    ASSERT_TRUE(component);
    ending.end(engine, {&o, component});
    engine.frame(1.0 / 60);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(component.get(), nullptr);
  }
}

TEST(RefTest, ComponentDestroyedAloneLeavesItsObject) {
  Journal j;
  Engine engine;
  SceneObject& o = engine.create("A");
  Ref<Recorder> doomed(&o.add<Recorder>(j, "doomed"));
  Ref<Other> kept(&o.add<Other>());
  Ref<SceneObject> object(&o);
  // Ends one component only; the other component and the object that carries both must keep their
  // handles.
  engine.destroy(*doomed);
  EXPECT_FALSE(doomed) << "null as soon as it is marked";
  engine.frame(1.0 / 60);
  EXPECT_FALSE(doomed);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(object);
}

TEST(RefTest, NeverPointsAtWhatTookItsPlace) {
  Journal j;
  Engine engine;
  Ref<Recorder> old(&engine.create("Old").add<Recorder>(j, "old"));
  engine.find("Old")->destroy();
  engine.frame(1.0 / 60);
  // Many new objects of the same shape make it likely that the freed memory or slot is used again.
  // A handle that compared only an address or an index could then come back to life.
  for (int i = 0; i < 64; ++i) engine.create("New").add<Recorder>(j, "new");
  EXPECT_FALSE(old);
}

TEST(RefTest, OutlivesItsEngine) {
  Journal j;
  // Declared outside the block so that they are still there to be read after the engine's
  // destructor has run.
  Ref<Recorder> component;
  Ref<SceneObject> object;
  {
    Engine engine;
    SceneObject& o = engine.create("A");
    object = &o;
    component = &o.add<Recorder>(j, "a");
    ASSERT_TRUE(component);
  }
  EXPECT_FALSE(component);
  EXPECT_FALSE(object);
}

TEST(RefTest, KeptObjectsSurviveASceneLoad) {
  Journal j;
  Engine engine;
  engine.registerScene("Next", [](Engine& e) { e.create("Fresh"); });
  SceneObject& kept = engine.create("Manager");
  // Has to come before the load, which would otherwise take the object away with the old scene.
  engine.keepAcrossLoads(kept);
  Ref<Recorder> manager(&kept.add<Recorder>(j, "manager"));
  engine.loadScene("Next");
  engine.frame(1.0 / 60);
  EXPECT_EQ(manager.get(), kept.get<Recorder>());
}

TEST(RefTest, ReadsThroughABase) {
  Journal j;
  Engine engine;
  SceneObject& o = engine.create("A");
  Recorder& recorder = o.add<Recorder>(j, "a");
  Ref<Component> base(&recorder);
  EXPECT_EQ(base, &recorder);
  o.destroy();
  // No frame runs in between: destroying the object makes handles to its components read null at
  // once, also through a base type.
  EXPECT_FALSE(base);
}

// A read asks the liveness table once, whether the target's object carries one component or hundreds,
// and whether the target lives or went; it never walks the object's components.
TEST(RefTest, AReadProbesTheTableOnceHoweverManyComponents) {
  // With first and last added, the object carries 2, 33 or 513 components.
  for (int others : {0, 31, 511}) {
    SCOPED_TRACE(others);
    Journal j;
    Engine engine;
    SceneObject& o = engine.create("A");
    Ref<Recorder> first(&o.add<Recorder>(j, "first"));
    for (int i = 0; i < others; ++i) o.add<Other>();
    Ref<Recorder> last(&o.add<Recorder>(j, "last"));
    // The first and the last component added are both read, so a search from either end of the
    // list would show up as extra work.
    for (const Ref<Recorder>* ref : {&first, &last}) {
      const uint64_t before = live::g_probes;
      EXPECT_TRUE(ref->get());
      EXPECT_EQ(live::g_probes - before, 1u);
    }
    engine.destroy(*first);
    engine.frame(1.0 / 60);
    const uint64_t before = live::g_probes;
    EXPECT_FALSE(first.get());
    EXPECT_TRUE(last.get());
    // One read of a dead target and one of a live target make two probes, so neither outcome costs
    // more than the other.
    EXPECT_EQ(live::g_probes - before, 2u);
  }
}

TEST(RefTest, AHandlerWhileAliveStopsWithItsOwner) {
  Journal j;
  Engine engine;
  Recorder& owner = engine.create("Owner").add<Recorder>(j, "owner");
  std::vector<int> heard;
  std::function<void(int)> handler = whileAlive(&owner, [&heard](int v) { heard.push_back(v); });
  handler(1);
  engine.destroy(owner);
  // No frame has run since the owner was destroyed, so the wrapper must already drop this call;
  // the call after the frame must be dropped too.
  handler(2);
  engine.frame(1.0 / 60);
  handler(3);
  EXPECT_EQ(heard, std::vector<int>{1});
}

TEST(RefTest, EverySlotIsGivenBack) {
  size_t before = live::liveCount();
  {
    Journal j;
    Engine engine;
    for (int i = 0; i < 10; ++i) engine.create("A").add<Recorder>(j, "a");
    // An object takes one slot and its component another: 10 objects with one Recorder each make
    // 20. Destroying one object gives back both of its slots, which leaves 18.
    EXPECT_EQ(live::liveCount(), before + 20);
    engine.find("A")->destroy();
    engine.frame(1.0 / 60);
    EXPECT_EQ(live::liveCount(), before + 18);
  }
  // The engine's destructor gives back the 18 slots that were still in use.
  EXPECT_EQ(live::liveCount(), before);
}

}  // namespace
