#include <gtest/gtest.h>

#include <sstream>

#include "platform/automation/script.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"

using namespace mb;

namespace {

struct ScriptTest : ::testing::Test {
  engine::Engine engine;
  std::ostringstream out;
  std::vector<std::string> taps;
  automation::ScriptRunner runner{engine, hooks(), out};

  automation::ScriptHooks hooks() {
    automation::ScriptHooks h;
    h.frame = [this] { engine.frame(1.0 / 60); };
    h.tap = [this](engine::SceneObject& o, std::string&) {
      taps.push_back(o.path());
      return true;
    };
    return h;
  }
  void SetUp() override {
    store::setPrefs(std::make_unique<store::Prefs>(store::Prefs::inMemory()));
    log::setStderrLevel(log::Level::Off);
    auto& canvas = engine.create("Canvas");
    engine.create("NextBtn", &engine.create("PopupScreen", &canvas));
    engine.create("PopupTutorial", &canvas).setActive(false);
  }
  automation::ScriptResult run(const std::string& script) {
    std::istringstream in(script);
    return runner.run(in);
  }
};

TEST_F(ScriptTest, StopsAtTheFirstFailureWithOneClearLine) {
  auto r = run("frames 2\nexpect-active **/PopupTutorial\nframes 100\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "line 2: expect-active **/PopupTutorial: inactive");
  EXPECT_EQ(engine.time().frameCount, 2u) << "nothing after the failing line runs";
}

TEST_F(ScriptTest, CommandsAgainstTheTreeAndTheStore) {
  auto r = run(
      "# comments and blank lines are skipped\n\n"
      "find Canvas/PopupScreen\nfind **/Nope\nexpect-inactive **/PopupTutorial\n"
      "tap **/NextBtn\nset-pref COIN 30\nexpect-pref COIN 30\nset-pref name hello world\npref name\n"
      "pref missing\nwait 0.5\nclock 2026-12-24T08:00:00\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(out.str(), "active\nmissing\nhello world\nabsent\n");
  EXPECT_EQ(taps, std::vector<std::string>{"Canvas/PopupScreen/NextBtn"});
  EXPECT_EQ(store::prefs().getInt("COIN"), 30);
  EXPECT_EQ(engine.time().frameCount, 30u);
  EXPECT_EQ(engine.localNow().day, 24);
}

TEST_F(ScriptTest, FailuresNameTheirCause) {
  struct Row {
    const char* line;
    const char* error;
  } rows[] = {
      {"expect-pref COIN 30", "absent"},
      {"tap **/Missing", "missing"},
      {"tap **/PopupTutorial", "inactive"},
      {"frames -1", "expects a whole number of frames"},
      {"clock tomorrow", "expects YYYY-MM-DDTHH:MM:SS"},
      {"screenshot out.png", "screenshot is not available in this runtime"},
      {"log-expect never written", "no log line contains it"},
      {"dance", "unknown command"},
  };
  for (auto& row : rows) {
    auto r = runner.runLine(row.line, 1);
    EXPECT_FALSE(r.ok) << row.line;
    EXPECT_EQ(r.error, std::string("line 1: ") + row.line + ": " + row.error);
  }
}

TEST_F(ScriptTest, LogExpectLooksOnlyAtLinesSinceThePreviousOne) {
  log::info("ready to play");
  EXPECT_TRUE(runner.runLine("log-expect ready").ok);
  EXPECT_FALSE(runner.runLine("log-expect ready").ok);
}

TEST_F(ScriptTest, QuitEndsTheRun) {
  auto r = run("quit\nframes 10\n");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.quit);
  EXPECT_EQ(engine.time().frameCount, 0u);
}

}  // namespace
