/*
 * Checks how scenes replace one another: loaded at once, in the background with activation held
 * back, and from inside a component's update. The fixture registers two scenes whose roots carry a
 * Recorder, so tests can look up objects by path and also read from the journal which lifecycle
 * calls were made.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/runtime.h"
#include "platform/engine/recorder.h"

using namespace mb::engine;
using mb::engine::test::Journal;
using mb::engine::test::Recorder;

namespace {

struct SceneTest : ::testing::Test {
  Journal j;  // outlives the engine, whose teardown still reports
  Engine engine;
  VirtualClockRunner run{engine};
  void SetUp() override {
    engine.registerScene("Loading", [this](Engine& e) { e.create("LoadingRoot").add<Recorder>(j, "loading"); });
    engine.registerScene("PlayScene", [this](Engine& e) {
      auto& root = e.create("PlayRoot");
      root.add<Recorder>(j, "play");
      e.create("Grid", &root);
    });
  }
};

TEST_F(SceneTest, BackgroundLoadHoldsActivationUntilAllowed) {
  engine.loadScene("Loading");
  ASSERT_NE(engine.find("LoadingRoot"), nullptr);
  auto load = engine.loadSceneAsync("PlayScene");
  // Cleared before the first frame, so the load cannot activate early. Progress then stops at 0.9
  // however many frames run.
  load->allowActivation = false;
  run.frames(5);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(engine.find("PlayRoot"), nullptr) << "a held scene is not visible";
  // Also empties the journal, so the lines taken later come only from after activation was
  // allowed.
  auto lines = j.take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "play.awake"), 0);
  load->allowActivation = true;
  run.frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(engine.find("PlayRoot/Grid"), nullptr);
  EXPECT_EQ(engine.find("LoadingRoot"), nullptr) << "the new scene replaces the old one";
  EXPECT_EQ(engine.activeSceneName(), "PlayScene");
  lines = j.take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "loading.destroy"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "play.awake"), lines.end());
}

TEST_F(SceneTest, KeptObjectsSurviveSceneChange) {
  engine.loadScene("Loading");
  auto& manager = engine.create("MainUseInfo");
  manager.add<Recorder>(j, "kept");
  engine.keepAcrossLoads(manager);
  engine.loadScene("PlayScene");
  run.frames(1);
  EXPECT_EQ(engine.find("MainUseInfo"), &manager);
  auto lines = j.take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "kept.destroy"), 0);
  // The single frame after the load gives exactly one update: the kept component is neither
  // skipped nor updated twice.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "kept.update"), 1);
}

TEST_F(SceneTest, LoadAskedInsideAFrameHappensAtItsEnd) {
  engine.loadScene("Loading");
  struct Loader : Component {
    // The component still touches itself after asking for the load. The load must wait until
    // update has returned, since it destroys this component along with its parent LoadingRoot.
    void update() override { engine().loadScene("PlayScene"); enabled_once(); }
    void enabled_once() { setEnabled(false); }
  };
  engine.create("Loader", engine.find("LoadingRoot")).add<Loader>();
  run.frames(1);
  EXPECT_NE(engine.find("PlayRoot"), nullptr);
  EXPECT_EQ(engine.find("LoadingRoot"), nullptr);
}

}  // namespace
