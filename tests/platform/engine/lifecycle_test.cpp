/*
 * Pins down in which order the engine calls its components and when objects come and go. Recorder
 * components write each call into a shared Journal; a test makes a change or runs a frame, then
 * takes the lines and compares them, and taking also empties the journal. Some effects are
 * immediate, such as waking and enabling on an active object, while a destroyed object stays until
 * the end of the next frame. Other tests cover routines, references, lookup by path, random ranges
 * and the order of siblings.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/runtime.h"
#include "platform/engine/recorder.h"

using namespace mb::engine;
using mb::engine::test::Journal;
using mb::engine::test::Recorder;
using Lines = std::vector<std::string>;

namespace {

struct LifecycleTest : ::testing::Test {
  Journal j;  // outlives the engine, whose teardown still reports
  Engine engine;
  void SetUp() override { engine.time().fixedDeltaTime = 0; }  // fixed steps tested on their own
};

// Follows one component from creation to destruction, taking the journal after each step so that a
// call made too early or too late shows up at once.
TEST_F(LifecycleTest, RunsEveryStepInOrder) {
  auto& o = engine.create("A");
  o.add<Recorder>(j, "a");
  EXPECT_EQ(j.take(), (Lines{"a.awake", "a.enable"}));
  engine.frame(1.0 / 60);
  // Start is put off from the add to the first frame and comes once; the second frame has only
  // update and late.
  EXPECT_EQ(j.take(), (Lines{"a.start", "a.update", "a.late"}));
  engine.frame(1.0 / 60);
  EXPECT_EQ(j.take(), (Lines{"a.update", "a.late"}));
  o.setActive(false);
  EXPECT_EQ(j.take(), (Lines{"a.disable"}));
  o.setActive(true);
  EXPECT_EQ(j.take(), (Lines{"a.enable"}));
  engine.sendPause(true);
  engine.sendFocus(false);
  engine.quit();
  EXPECT_EQ(j.take(), (Lines{"a.pause", "a.blur", "a.quit"}));
  o.destroy();
  EXPECT_TRUE(j.take().empty()) << "destroy waits for the end of the frame";
  engine.frame(1.0 / 60);
  // The doomed object still gets its whole last frame, and disable comes before destroy.
  EXPECT_EQ(j.take(), (Lines{"a.update", "a.late", "a.disable", "a.destroy"}));
  EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(LifecycleTest, CreationStepWaitsWhileInactive) {
  auto& parent = engine.create("P");
  parent.setActive(false);
  auto& child = engine.create("C", &parent);
  child.add<Recorder>(j, "c");
  engine.frame(1.0 / 60);
  // Under an inactive parent even awake is held back, though the child itself was never switched
  // off.
  EXPECT_TRUE(j.take().empty());
  parent.setActive(true);
  EXPECT_EQ(j.take(), (Lines{"c.awake", "c.enable"}));
  engine.frame(1.0 / 60);
  EXPECT_EQ(j.take(), (Lines{"c.start", "c.update", "c.late"}));
}

TEST_F(LifecycleTest, NeverAwakeComponentGetsNoDestroy) {
  auto& o = engine.create("A");
  o.setActive(false);
  o.add<Recorder>(j, "a");
  o.destroy();
  engine.frame(1.0 / 60);
  // Destroy is the counterpart of awake, so a component that never woke hears neither.
  EXPECT_TRUE(j.take().empty());
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButSkipsFrames) {
  auto& o = engine.create("A");
  auto& r = o.add<Recorder>(j, "a");
  r.setEnabled(false);
  // The add has already woken and enabled the component, so switching it off adds a disable
  // instead of holding back the first two.
  EXPECT_EQ(j.take(), (Lines{"a.awake", "a.enable", "a.disable"}));
  engine.frame(1.0 / 60);
  EXPECT_TRUE(j.take().empty());
  r.setEnabled(true);
  engine.frame(1.0 / 60);
  // Start waited for the first frame in which the component is enabled, although a frame had gone
  // by since awake.
  EXPECT_EQ(j.take(), (Lines{"a.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, TemplateCopiesAreBuiltWholeThenWokenAndIndependent) {
  Template tile{"Tile", [&](SceneObject& root) {
                  // The count is taken before the parts are added and must be unchanged after
                  // them: waking begins once the build function has returned.
                  size_t before = j.lines.size();
                  root.add<Recorder>(j, "root");
                  engine.create("Label", &root).add<Recorder>(j, "label");
                  EXPECT_EQ(j.lines.size(), before) << "nothing wakes before the copy is complete";
                }};
  auto& a = engine.instantiate(tile);
  auto& b = engine.instantiate(tile);
  // Within a copy the root is awake and enabled before its child is woken, and the first copy is
  // finished before the second begins.
  EXPECT_EQ(j.take(), (Lines{"root.awake", "root.enable", "label.awake", "label.enable", "root.awake", "root.enable",
                             "label.awake", "label.enable"}));
  a.child("Label")->setName("Changed");
  EXPECT_NE(b.child("Label"), nullptr);
  EXPECT_NE(a.handle(), b.handle());
}

TEST_F(LifecycleTest, FixedStepCatchesUpByWholeSteps) {
  // The fixture switches fixed steps off; this test needs them back.
  engine.time().fixedDeltaTime = 0.02f;
  auto& o = engine.create("A");
  o.add<Recorder>(j, "a");
  // Throws away the lines from the add.
  j.take();
  auto countFixed = [&] {
    // Taking empties the journal, so each count covers the frame just run and nothing earlier.
    auto lines = j.take();
    return std::count(lines.begin(), lines.end(), "a.fixed");
  };
  engine.frame(0.05);  // 2 steps, 0.01 left over
  EXPECT_EQ(countFixed(), 2);
  engine.frame(0.01);  // 0.02 accumulated: 1 step
  EXPECT_EQ(countFixed(), 1);
  // 0.005 s is less than a step and is kept for later frames.
  engine.frame(0.005);
  EXPECT_EQ(countFixed(), 0);
  engine.time().timeScale = 2;
  engine.frame(0.05);  // 0.1 of game time: 5 steps (plus the 0.005 left)
  EXPECT_EQ(countFixed(), 5);
  // Game time stands still at scale 0, so even a frame of a whole second adds nothing to the 0.005
  // s left.
  engine.time().timeScale = 0;
  engine.frame(1.0);
  EXPECT_EQ(countFixed(), 0);
}

TEST_F(LifecycleTest, DestroyEndsRoutinesAndChildren) {
  auto& parent = engine.create("P");
  auto& child = engine.create("C", &parent);
  child.add<Recorder>(j, "c");
  auto& r = parent.add<Recorder>(j, "p");
  int ticks = 0;
  // The counter comes in as a parameter, which the coroutine keeps in its own frame; a capture
  // would live in the lambda object, which has to outlast the routine.
  auto routine = [](int& n) -> Routine {
    while (true) {
      ++n;
      co_await nextFrame();
    }
  };
  r.startRoutine(routine(ticks));
  EXPECT_EQ(ticks, 1) << "a routine runs at once up to its first wait";
  engine.frame(1.0 / 60);
  EXPECT_EQ(ticks, 2);
  parent.destroy();
  EXPECT_EQ(engine.routines().count(), 0u) << "routines end when destroy is asked, not at the flush";
  engine.frame(1.0 / 60);
  int after = ticks;
  // The routine is not resumed in the frame in which its object is destroyed, so the count stays
  // at 2.
  EXPECT_EQ(after, 2);
  engine.frame(1.0 / 60);
  EXPECT_EQ(ticks, after);
  EXPECT_EQ(engine.routines().count(), 0u);
  auto lines = j.take();
  // Only asks that both were destroyed; whether child or parent goes first is left open.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "c.destroy"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "p.destroy"), lines.end());
  EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(LifecycleTest, DeactivationEndsRoutinesOfTheSubtree) {
  auto& o = engine.create("A");
  auto& r = o.add<Recorder>(j, "a");
  int ticks = 0;
  auto routine = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await nextFrame();
    }
  };
  r.startRoutine(routine(ticks));
  o.setActive(false);
  engine.frame(1.0 / 60);
  o.setActive(true);
  engine.frame(1.0 / 60);
  // The one tick is from the start itself: switching the object on again does not bring an ended
  // routine back.
  EXPECT_EQ(ticks, 1);
}

TEST_F(LifecycleTest, RefGoesNullAfterDestroy) {
  auto& o = engine.create("A");
  Ref<Recorder> ref(&o.add<Recorder>(j, "a"));
  EXPECT_TRUE(ref);
  o.destroy();
  engine.frame(1.0 / 60);
  EXPECT_FALSE(ref);
  auto& other = engine.create("B");  // may reuse the slot
  other.add<Recorder>(j, "b");
  // Should B sit in the slot that A had, the old reference must still not point to B's component.
  EXPECT_FALSE(ref);
}

// A step that creates one object and destroys another that comes later in the same walk: the new one
// wakes at once and takes its first frame next time; the doomed one finishes this frame, then goes.
class Spawner : public Component {
 public:
  Spawner(Journal& j, SceneObject* victim) : j_(j), victim_(victim) {}

 protected:
  void update() override {
    // One run only. It also keeps `victim_` from being used again, since that object is gone after
    // the frame in which it was destroyed.
    if (done_) return;
    done_ = true;
    j_.add("spawner", "update");
    engine().create("Spawned").add<Recorder>(j_, "new");
    if (victim_) victim_->destroy();
  }

 private:
  Journal& j_;
  SceneObject* victim_;
  bool done_ = false;
};

TEST_F(LifecycleTest, ObjectsCreatedAndDestroyedDuringUpdate) {
  auto& first = engine.create("First");
  auto& victim = engine.create("Victim");
  victim.add<Recorder>(j, "victim");
  // Added after the victim's recorder although First was created earlier; the expected lines show
  // that updates go by the order of adding components, not of creating objects.
  first.add<Spawner>(j, &victim);
  engine.create("Last").add<Recorder>(j, "last");
  j.take();

  engine.frame(1.0 / 60);
  // "new" wakes in the middle of the walk but gets neither update nor late in this frame. The
  // victim still takes part in the late step and leaves at the very end.
  EXPECT_EQ(j.take(), (Lines{"victim.start", "last.start", "victim.update", "spawner.update", "new.awake",
                             "new.enable", "last.update", "victim.late", "last.late", "victim.disable",
                             "victim.destroy"}));
  EXPECT_EQ(engine.find("Victim"), nullptr);
  engine.frame(1.0 / 60);
  // All starts come before the updates, and "new" now runs behind "last", which was added earlier.
  EXPECT_EQ(j.take(), (Lines{"new.start", "last.update", "new.update", "last.late", "new.late"}));
  // First, Last and Spawned remain.
  EXPECT_EQ(engine.objectCount(), 3u);
}

TEST_F(LifecycleTest, FindsByPathWithWildcards) {
  auto& canvas = engine.create("Canvas");
  auto& popup = engine.create("PopupScreen", &canvas);
  auto& panel = engine.create("Panel", &popup);
  auto& close = engine.create("CloseBtn", &panel);
  struct Table {
    const char* path;
    SceneObject* expected;
  } table[] = {
      {"Canvas/PopupScreen", &popup}, {"Canvas/*/Panel", &panel},   {"**/CloseBtn", &close},
      {"**/PopupScreen", &popup},     {"Canvas/**/CloseBtn", &close}, {"Canvas/Nope", nullptr},
      {"**/Canvas", &canvas},
  };
  for (auto& row : table) EXPECT_EQ(engine.find(row.path), row.expected) << row.path;
  // Called on an object, the path starts at its children, so the object's own name is left out.
  EXPECT_EQ(popup.find("Panel/CloseBtn"), &close);
  EXPECT_EQ(close.path(), "Canvas/PopupScreen/Panel/CloseBtn");
}

TEST_F(LifecycleTest, AnIndexPicksOneOfTheSiblingsOfAName) {
  auto& grid = engine.create("Grid");
  auto& first = engine.create("DontTouchButton", &grid);
  engine.create("Tile", &grid);
  auto& second = engine.create("DontTouchButton", &grid);
  auto& odd = engine.create("Odd[x]", &grid);
  // The index counts from 0 among the siblings that match the name: DontTouchButton[1] passes over
  // the Tile in between, while *[1] counts every sibling and gives the Tile. Brackets without a
  // number, as in Odd[x], belong to the name.
  struct Table {
    const char* path;
    SceneObject* expected;
  } table[] = {
      {"**/DontTouchButton[0]", &first}, {"**/DontTouchButton[1]", &second}, {"Grid/DontTouchButton[2]", nullptr},
      {"Grid/*[1]", engine.find("Grid/Tile")}, {"Grid/Odd[x]", &odd},
  };
  for (auto& row : table) EXPECT_EQ(engine.find(row.path), row.expected) << row.path;
  EXPECT_EQ(engine.findAll("**/DontTouchButton").size(), 2u);
}

TEST_F(LifecycleTest, FindsComponentOfTypeInLoadedScenes) {
  auto& hidden = engine.create("Hidden");
  hidden.setActive(false);
  auto& r = hidden.add<Recorder>(j, "h");
  // Inactive objects are passed over unless the argument asks for them.
  EXPECT_EQ(engine.findComponent<Recorder>(), nullptr);
  EXPECT_EQ(engine.findComponent<Recorder>(true), &r);
}

TEST(RandomTest, IntegerRangeExcludesUpperBound) {
  Random r;
  r.seed(7);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    // The loop proves the bounds; this makes sure that the lower one is really drawn. With a fixed
    // seed the outcome does not vary between runs.
    sawLow |= v == 0;
    float f = r.range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    // Unlike the integer range, the float range may return its upper bound.
    ASSERT_LE(f, 2.f);
  }
  EXPECT_TRUE(sawLow);
  // An empty range gives its lower bound back.
  EXPECT_EQ(r.range(5, 5), 5);
  Random a, b;
  a.seed(42);
  b.seed(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace

namespace {

TEST(SiblingOrderTest, MovesAnObjectAmongItsSiblings) {
  mb::engine::Engine engine;
  auto& parent = engine.create("P");
  for (const char* n : {"a", "b", "c", "d"}) engine.create(n, &parent);
  auto names = [&] {
    std::string s;
    for (auto* c : parent.children()) s += c->name();
    return s;
  };
  parent.child("a")->setSiblingIndex(2);
  // The index is the place after the move: taking "a" out of "abcd" leaves "bcd", and putting it
  // in at 2 gives "bcad".
  EXPECT_EQ(names(), "bcad");
  parent.child("d")->setSiblingIndex(0);
  EXPECT_EQ(names(), "dbca");
  parent.child("b")->setAsLastSibling();
  EXPECT_EQ(names(), "dcab");
  EXPECT_EQ(parent.child("a")->siblingIndex(), 2u);
}

}  // namespace
