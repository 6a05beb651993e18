// The one helper for unique components: who becomes the instance, what a duplicate does under each
// policy, and that the slot frees when the instance goes.
#include <gtest/gtest.h>

#include "core/unique_component.h"
#include "platform/engine/runtime.h"

namespace mb {
namespace {

// Three empty component types, one for each duplicate policy, are added to objects in one engine,
// and the static Instance() of each type is compared with the component that was added first. Each
// type has a slot of its own, so the policies can be tried side by side. After a destroy or a
// duplicate the tests run one frame before they look at the result.
struct DropsObject : UniqueComponent<DropsObject> {};
struct DropsItself : UniqueComponent<DropsItself, OnDuplicate::DestroyComponent> {};
struct StaysUnregistered : UniqueComponent<StaysUnregistered, OnDuplicate::KeepUnregistered> {};

struct UniqueComponentTest : ::testing::Test {
  engine::Engine engine;
  // Built from a reference to the engine, so it is declared after it and is destroyed before it.
  engine::VirtualClockRunner run{engine};
};

TEST_F(UniqueComponentTest, FirstCreatedIsTheInstanceAndItsDeathFreesTheSlot) {
  auto& holder = engine.create("First");
  auto& first = holder.add<DropsObject>();
  EXPECT_EQ(DropsObject::Instance(), &first);
  holder.destroy();
  run.frames(1);
  EXPECT_EQ(DropsObject::Instance(), nullptr);

  auto& next = engine.create("Next").add<DropsObject>();
  EXPECT_EQ(DropsObject::Instance(), &next) << "a later one takes the freed slot";
}

TEST_F(UniqueComponentTest, EachPolicyHandlesTheDuplicateItsWay) {
  auto& firstA = engine.create("A1").add<DropsObject>();
  auto& firstB = engine.create("B1").add<DropsItself>();
  auto& firstC = engine.create("C1").add<StaysUnregistered>();
  engine.create("A2").add<DropsObject>();
  auto& b2 = engine.create("B2");
  b2.add<DropsItself>();
  auto& c2 = engine.create("C2");
  c2.add<StaysUnregistered>();
  run.frames(1);

  EXPECT_EQ(engine.find("A2"), nullptr) << "the duplicate's object is gone";
  ASSERT_NE(engine.find("B2"), nullptr) << "only the component goes";
  EXPECT_EQ(b2.get<DropsItself>(), nullptr);
  ASSERT_NE(engine.find("C2"), nullptr);
  EXPECT_NE(c2.get<StaysUnregistered>(), nullptr) << "kept alive, unregistered";
  EXPECT_EQ(DropsObject::Instance(), &firstA);
  EXPECT_EQ(DropsItself::Instance(), &firstB);
  EXPECT_EQ(StaysUnregistered::Instance(), &firstC);

  // The duplicate dies while firstC holds the slot. Clearing the slot without comparing it with
  // the dying component would lose firstC.
  c2.destroy();
  run.frames(1);
  EXPECT_EQ(StaysUnregistered::Instance(), &firstC) << "a duplicate's death leaves the instance alone";
}

TEST(UniqueComponent, ANewEngineStartsWithoutAnInstance) {
  {
    engine::Engine first;
    first.create("Short-lived").add<DropsObject>();
    EXPECT_NE(DropsObject::Instance(), nullptr);
  }
  // No frame runs after the inner scope closes, so the engine's destruction alone has to empty the
  // static slot.
  EXPECT_EQ(DropsObject::Instance(), nullptr);
}

}  // namespace
}  // namespace mb
