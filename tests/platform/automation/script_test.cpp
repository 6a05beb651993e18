/*
 * Feeds script text to the runner and checks what comes of it: the result with its error line, the
 * text printed to `out`, the calls that reach the hooks, and the engine's frame count. The fixture
 * builds a small object tree and a store in memory, and its hooks play the part of the program.
 * The store is installed globally in SetUp and has to be taken out again in TearDown. Hooks that
 * the fixture leaves unset make their commands fail as not available, so tests of frame-step,
 * press and sound-latency build a second runner with those hooks added.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/automation/commands.h"
#include "platform/automation/script.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"

using namespace mb;

namespace {

// Members are initialised in the order they are declared, so `runner` stands last: it is built
// from the engine, the hooks and `out`. Each test gets a new fixture, with the frame count back at
// 0.
struct ScriptTest : ::testing::Test {
  store::Prefs prefs = store::Prefs::inMemory();  // this program's whole store: nothing else installs one
  engine::Engine engine;
  std::ostringstream out;
  // Filled by both the tap hook, with object paths, and the pointer hook, with events, so one list
  // shows their order.
  std::vector<std::string> taps;
  std::function<void()> afterFrame;  // what the program does in a frame
  automation::ScriptRunner runner{engine, hooks(), out};

  // Returns the hooks by value, so a test can add to its copy without changing the fixture's
  // runner. The lambdas hold `this` and look at `afterFrame` when called, which lets a test set it
  // after the runner was built.
  automation::ScriptHooks hooks() {
    automation::ScriptHooks h;
    // A frame lasts 1/60 s, so "wait 0.5" takes 30 frames. `afterFrame` comes second and therefore
    // sees the frame already counted.
    h.frame = [this] {
      engine.frame(1.0 / 60);
      if (afterFrame) afterFrame();
    };
    h.tap = [this](engine::SceneObject& o, std::string&) {
      taps.push_back(o.path());
      return true;
    };
    // Pointer events as "down 10,20 @3": the phase, the point and the frame it came before.
    h.pointer = [this](automation::PointerPhase phase, float x, float y) {
      // Indexed by the phase's value, so the order must be that of PointerPhase.
      const char* name[] = {"down", "move", "up"};
      taps.push_back(std::string(name[static_cast<int>(phase)]) + " " + std::to_string(int(x)) + "," +
                     std::to_string(int(y)) + " @" + std::to_string(engine.time().frameCount));
    };
    // A fake tile world: objects named Tile* are tiles; the one named PlayingTile plays, with its ring
    // at 0.25 and the picture "air_horn".
    auto tile = [](engine::SceneObject& o) { return o.name().rfind("Tile", 0) == 0 || o.name() == "PlayingTile"; };
    // An empty optional says that the object is no tile, which the runner reports as "has no sound
    // button"; false says that it is a silent tile. The fill hook makes the same distinction, with
    // "has no ring".
    h.playing = [tile](engine::SceneObject& o) -> std::optional<bool> {
      if (!tile(o)) return std::nullopt;
      return o.name() == "PlayingTile";
    };
    h.fill = [tile](engine::SceneObject& o) -> std::optional<float> {
      if (!tile(o)) return std::nullopt;
      return o.name() == "PlayingTile" ? 0.25f : 0.f;
    };
    h.picture = [tile](engine::SceneObject& o) -> std::optional<std::string> {
      if (!tile(o)) return std::nullopt;
      return std::string("air_horn");
    };
    h.modes = [] { return std::string("loop off spam on"); };
    // Looks in the tree at each call, so the count follows the tree rather than a fixed number.
    h.voices = [this] { return engine.find("**/PlayingTile") ? 1 : 0; };
    return h;
  }
  void SetUp() override {
    store::usePrefs(&prefs);
    // Turns off the output to stderr only; log lines still reach the log commands.
    log::setStderrLevel(log::Level::Off);
    auto& canvas = engine.create("Canvas");
    engine.create("NextBtn", &engine.create("PopupScreen", &canvas));
    // The one inactive object, which the tests use for the "inactive" answers.
    engine.create("PopupTutorial", &canvas).setActive(false);
    auto& grid = engine.create("Grid", &canvas);
    engine.create("Tile", &grid);
    engine.create("PlayingTile", &grid);
    // Two objects named Tile with PlayingTile between them, so an index by name differs from the
    // place among the siblings: Tile[1] is child 2 of the grid.
    engine.create("Tile", &grid);
  }
  // `prefs` dies with the fixture, so the global pointer to it must not stay behind.
  void TearDown() override { store::usePrefs(nullptr); }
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
  // find and pref answer "missing" and "absent" as plain output and the script goes on; the expect
  // commands that hold print nothing. The value of set-pref runs to the end of the line, spaces
  // included.
  EXPECT_EQ(out.str(), "active\nmissing\nhello world\nabsent\n");
  EXPECT_EQ(taps, std::vector<std::string>{"Canvas/PopupScreen/NextBtn"});
  EXPECT_EQ(store::prefs().getInt("COIN"), 30);
  // Only the wait runs frames: 0.5 s at 1/60 s each makes 30.
  EXPECT_EQ(engine.time().frameCount, 30u);
  EXPECT_EQ(engine.localNow().day, 24);
}

TEST_F(ScriptTest, FailuresNameTheirCause) {
  // A line that must fail and the cause it must name. The rows share one runner and store, so a
  // row that set COIN, for example, would spoil the "absent" and "not met" rows.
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
      {"expect-missing **/PopupTutorial", "inactive"},
      {"expect-missing Canvas/PopupScreen", "active"},
      {"wait-until active **/PopupTutorial 0.1", "not met after 0.1 s"},
      {"wait-until inactive **/PopupScreen 0", "not met after 0 s"},
      {"wait-until pref COIN 30 0.1", "not met after 0.1 s"},
      {"wait-until log never written 0.1", "not met after 0.1 s"},
      {"wait-until shown **/PopupScreen 1", "unknown condition shown (active, inactive, pref, log)"},
      {"wait-until active **/PopupScreen", "expects a condition and seconds"},
      {"expect-playing **/Grid/Tile", "silent"},
      {"expect-silent **/PlayingTile", "playing"},
      {"expect-playing Canvas/PopupScreen", "has no sound button"},
      {"expect-fill **/PlayingTile >0.5", "is 0.25"},
      {"expect-fill **/Grid/Tile[1] 1", "is 0"},
      {"expect-fill Canvas/PopupScreen 1", "has no ring"},
      {"expect-picture **/PlayingTile doge", "is air_horn"},
      {"expect-modes loop on spam on", "is loop off spam on"},
      {"expect-voices 2", "is 1"},
      {"expect-voices", "expects a value"},
      {"fill **/Grid/Tile[2]", "missing"},
      {"press **/PopupTutorial", "inactive"},
      {"press", "expects a path"},
      {"redraw", "redraw is not available in this runtime"},
      {"redraw warm", "expects nothing or cold"},
      {"timed", "expects a command"},
      {"timed dance", "expects a command"},
      {"timed tap **/Missing", "missing"},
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
  // The first call found the line and moved the starting point past it, so the same text is not
  // found twice.
  EXPECT_FALSE(runner.runLine("log-expect ready").ok);
}

TEST_F(ScriptTest, QuitEndsTheRun) {
  auto r = run("quit\nframes 10\n");
  EXPECT_TRUE(r.ok);
  // Quitting counts as success; the flag tells it apart from a script that simply ran out of
  // lines.
  EXPECT_TRUE(r.quit);
  EXPECT_EQ(engine.time().frameCount, 0u);
}

}  // namespace

namespace {

TEST_F(ScriptTest, WaitUntilRunsFramesTillTheConditionHolds) {
  // The program's frame: at the 10th frame the tutorial opens, a key is stored and a line is logged.
  afterFrame = [this] {
    // Acts in one frame only, so the log line is written once.
    if (engine.time().frameCount != 10) return;
    engine.find("**/PopupTutorial")->setActive(true);
    engine.find("**/PopupScreen")->setActive(false);
    store::prefs().setInt("COIN", 40);
    log::info("sound fetched");
  };
  // The first wait runs ten frames until everything has changed; the other three find their
  // condition met already.
  for (const char* line : {"wait-until active **/PopupTutorial 5", "wait-until inactive **/PopupScreen 5",
                           "wait-until pref COIN >=40 5", "wait-until log fetched 5"}) {
    auto r = run(line);
    EXPECT_TRUE(r.ok) << r.error;
  }
  EXPECT_EQ(engine.time().frameCount, 10u) << "a condition that holds runs no frame";
  EXPECT_FALSE(runner.runLine("wait-until log fetched 0.5").ok) << "a line that was waited for counts once";
  // The failed wait ran its full time: 0.5 s is 30 frames, on top of the 10 before.
  EXPECT_EQ(engine.time().frameCount, 40u);
}

TEST_F(ScriptTest, ExpectationsThatHold) {
  log::info("ready to play");
  // The order of the last two lines matters: log-expect uses up the "ready" line, and after that
  // expect-no-log ready holds, because it looks only at later lines.
  auto r = run(
      "expect-missing **/Nope\nexpect-no-log failed\nexpect-playing **/PlayingTile\n"
      "expect-silent **/Grid/Tile[1]\nexpect-fill **/PlayingTile 0.25\nexpect-fill **/PlayingTile <0.5\n"
      "expect-picture **/Tile air_horn\nexpect-modes loop off spam on\nexpect-voices 1\n"
      "log-expect ready\nexpect-no-log ready\n");
  EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(ScriptTest, ReadOutsPrintTheirValue) {
  auto r = run("fill **/PlayingTile\npicture **/Grid/Tile[0]\nmodes\nvoices\ntap **/Grid/Tile[1]\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(out.str(), "0.25\nair_horn\nloop off spam on\n1\n");
  // A path is made of names alone, so the index used to pick the second Tile does not show in it.
  EXPECT_EQ(taps, std::vector<std::string>{"Canvas/Grid/Tile"});
  EXPECT_EQ(engine.find("**/Grid/Tile[1]")->siblingIndex(), 2u) << "the index counts objects of that name";
}

TEST_F(ScriptTest, TapAtPressesAPointWhateverIsThere) {
  EXPECT_TRUE(run("tap-at 10 20\ntap-at 539.5 0\n").ok);
  // Press and release come in the same frame, with no frame run between them. The 539 stems from
  // the hook, which cuts 539.5 to a whole number.
  EXPECT_EQ(taps, (std::vector<std::string>{"down 10,20 @0", "up 10,20 @0", "down 539,0 @0", "up 539,0 @0"}));
  // No numbers, one number, a word in place of a number, and one too many.
  for (const char* bad : {"tap-at\n", "tap-at 10\n", "tap-at x 4\n", "tap-at 1 2 3\n"}) {
    auto result = run(bad);
    EXPECT_FALSE(result.ok) << bad;
    EXPECT_NE(result.error.find("expects X and Y"), std::string::npos) << result.error;
  }
}

TEST_F(ScriptTest, FrameStepSetsTheFrameLengthFromThenOn) {
  std::vector<double> steps;
  automation::ScriptHooks h = hooks();
  h.frameStep = [&steps](double seconds) { steps.push_back(seconds); };
  // A second runner on the same engine, as the fixture's own has no frameStep hook; the last check
  // of this test depends on that lack.
  automation::ScriptRunner stepped(engine, h, out);
  std::istringstream in("frame-step 0.1\nframe-step 1\n");
  ASSERT_TRUE(stepped.run(in).ok);
  EXPECT_EQ(steps, (std::vector<double>{0.1, 1.0}));
  // One second passed above, while nothing, zero, a negative length, 1.5 and a word are refused.
  for (const char* bad : {"frame-step\n", "frame-step 0\n", "frame-step -1\n", "frame-step 1.5\n", "frame-step x\n"}) {
    std::istringstream line(bad);
    auto result = stepped.run(line);
    EXPECT_FALSE(result.ok) << bad;
    EXPECT_NE(result.error.find("expects seconds"), std::string::npos) << result.error;
  }
  // Still the two accepted steps: a refused line does not reach the hook.
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_NE(run("frame-step 0.5\n").error.find("not available"), std::string::npos);
}

TEST_F(ScriptTest, DragAtMovesThePointerOneStepAFrameThenReleases) {
  auto r = run("drag-at 100 200 400 -100 3\n");
  ASSERT_TRUE(r.ok) << r.error;
  // Three steps from 100,200 to 400,-100 move by 100 and -100 each. The press comes before the
  // first frame, and the release shares the frame of the last move.
  EXPECT_EQ(taps, (std::vector<std::string>{"down 100,200 @0", "move 200,100 @1", "move 300,0 @2",
                                            "move 400,-100 @3", "up 400,-100 @3"}));
  taps.clear();
  ASSERT_TRUE(run("drag-at 0 0 80 0\n").ok);
  EXPECT_EQ(taps.size(), 10u) << "eight frames of moves without a count";
  // The first drag ended at frame 3 and this one takes 8 more; its ten events are the press, eight
  // moves and the release.
  EXPECT_EQ(taps.back(), "up 80,0 @11");
  for (const char* bad : {"drag-at\n", "drag-at 1 2 3\n", "drag-at 1 2 3 x\n", "drag-at 1 2 3 4 0\n",
                          "drag-at 1 2 3 4 2.5\n", "drag-at 1 2 3 4 5 6\n"}) {
    auto result = run(bad);
    EXPECT_FALSE(result.ok) << bad;
    EXPECT_NE(result.error.find("expects X1 Y1 X2 Y2"), std::string::npos) << result.error;
  }
}

TEST_F(ScriptTest, PressQueuesAPressAndSoundLatencyReadsTheTimeToSound) {
  std::vector<std::string> pressed;
  std::optional<double> latency;
  automation::ScriptHooks h = hooks();
  h.press = [&pressed](engine::SceneObject& o, std::string&) {
    pressed.push_back(o.path());
    return true;
  };
  // Captured by reference, so setting `latency` between the two reads changes the answer from
  // "none" to 4.5.
  h.soundLatency = [&latency] { return latency; };
  automation::ScriptRunner withPress(engine, h, out);
  std::istringstream script("press **/PlayingTile\nsound-latency\n");
  ASSERT_TRUE(withPress.run(script).ok);
  latency = 4.5;
  ASSERT_TRUE(withPress.runLine("sound-latency").ok);
  EXPECT_EQ(pressed, std::vector<std::string>{"Canvas/Grid/PlayingTile"});
  EXPECT_EQ(out.str(), "none\n4.5\n");
  EXPECT_EQ(runner.runLine("press **/PlayingTile", 1).error, "line 1: press **/PlayingTile: press is not available in this runtime");
}

TEST_F(ScriptTest, TimedRunsTheCommandAndOneFrameAndPrintsTheirMilliseconds) {
  ASSERT_TRUE(run("timed frames 2\n").ok);
  // Two frames from the command itself and one more from timed.
  EXPECT_EQ(engine.time().frameCount, 3u);
  const std::string printed = out.str();
  ASSERT_FALSE(printed.empty());
  // The time depends on the machine, so the test asks only for a number that is not negative.
  EXPECT_GE(std::stod(printed), 0.0) << printed;
}

TEST_F(ScriptTest, EveryCommandIsARowOfTheTable) {
  // Addresses are compared, so two rows sharing a name would fail, as the lookup can return only
  // one of them.
  for (auto& c : automation::commands()) EXPECT_EQ(automation::findCommand(c.name), &c) << c.name;
  EXPECT_EQ(automation::findCommand("dance"), nullptr);
}

}  // namespace
