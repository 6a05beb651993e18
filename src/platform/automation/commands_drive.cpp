// Commands that move the program on: frames and time, input, network, the window, the store, screenshots.
#include <chrono>
#include <ostream>

#include "platform/automation/commands.h"
#include "platform/store/prefs.h"

namespace mb::automation::drive {

namespace {

constexpr int kDragFrames = 8;  // drag-at without a frame count

// Numbers from words; none when one is not a number.
std::optional<std::vector<float>> numbers(const std::vector<std::string>& w) {
  std::vector<float> values;
  for (auto& word : w) {
    auto v = number(word);
    // One bad word voids the whole list, so callers never see fewer values than words.
    if (!v) return std::nullopt;
    values.push_back(static_cast<float>(*v));
  }
  return values;
}

// Runs frames until `done` holds or `seconds` of unscaled time have passed; true when it held.
template <class Done>
bool runFramesUntil(ScriptContext& ctx, double seconds, Done done) {
  // The small allowance absorbs rounding in the summed time. Ten frames of 0.1 s add up to
  // 0.9999999999999999, which would miss an exact end of 1 and cost an eleventh frame.
  double end = ctx.engine.time().unscaledTime + seconds - 1e-9;
  // The condition is tested before the deadline: one that already holds runs no frame, and one met
  // by the last frame still counts. A quit request ends the wait as not met.
  while (!done()) {
    if (ctx.engine.time().unscaledTime >= end || ctx.engine.quitRequested()) return false;
    ctx.hooks.frame();
  }
  return true;
}

// A wait-until condition: `active PATH`, `inactive PATH`, `pref KEY VALUE` or `log TEXT`.
std::function<bool()> condition(ScriptContext& ctx, const std::string& text, std::string& error) {
  std::string rest;
  // The first word picks the kind and the untouched remainder is its argument, so a path or log
  // text may contain spaces.
  auto kind = words(text, 1, rest);
  if (kind.empty() || rest.empty()) return error = "expects a condition and seconds", nullptr;
  if (kind[0] == "active" || kind[0] == "inactive")
    return [&ctx, want = kind[0], path = rest] { return ctx.state(path) == want; };
  // A hit consumes the log up to now, so a second wait for the same text needs a new line. The
  // lambda refers to the context and copies the text, so it must not outlive the context.
  if (kind[0] == "log") return [&ctx, rest] { return ctx.logged(rest, true); };
  if (kind[0] == "pref") {
    std::string value;
    auto key = words(rest, 1, value);
    if (value.empty()) return error = "pref expects a key and a value", nullptr;
    return [key = key[0], value] {
      // Looked up on each call, because the frames run in between can change the store. An absent
      // key counts as not met yet, not as an error.
      auto stored = store::prefs().describe(key);
      return stored && matches(*stored, value);
    };
  }
  error = "unknown condition " + kind[0] + " (active, inactive, pref, log)";
  return nullptr;
}

}  // namespace

// Zero is allowed and runs nothing. A quit request during the loop cuts it short, and the command
// still succeeds.
bool frames(ScriptContext& ctx, const std::string& args, std::string& error) {
  auto n = number(args);
  if (!n || *n < 0 || !isInteger(args)) return error = "expects a whole number of frames", false;
  for (int i = 0; i < static_cast<int>(*n) && !ctx.engine.quitRequested(); ++i) ctx.hooks.frame();
  return true;
}

// As --frame-step: a script runs its long waits in long frames and what follows in short ones.
bool frameStep(ScriptContext& ctx, const std::string& args, std::string& error) {
  auto s = number(args);
  // The accepted range is tested and then negated, so a NaN is refused too: every comparison with
  // it is false.
  if (!s || !(*s > 0 && *s <= 1)) return error = "expects seconds, more than 0 and at most 1", false;
  if (!ctx.hooks.frameStep) return unavailable("frame-step", error);
  ctx.hooks.frameStep(*s);
  return true;
}

bool wait(ScriptContext& ctx, const std::string& args, std::string& error) {
  auto s = number(args);
  if (!s || *s < 0) return error = "expects seconds", false;
  // The condition never holds, so the result is false each time and carries no news. With 0
  // seconds the deadline has already passed and no frame runs.
  runFramesUntil(ctx, *s, [] { return false; });
  return true;
}

bool waitUntil(ScriptContext& ctx, const std::string& args, std::string& error) {
  // The seconds are the last word and everything before them is the condition: "pref volume 3 10"
  // waits up to 10 s for volume to match 3. A single word has no seconds and is refused.
  auto lastSpace = args.find_last_of(" \t");
  auto seconds = lastSpace == std::string::npos ? std::nullopt : number(args.substr(lastSpace + 1));
  if (!seconds || *seconds < 0) return error = "expects a condition and seconds", false;
  auto done = condition(ctx, trim(args.substr(0, lastSpace)), error);
  // condition() has already set the reason.
  if (!done) return false;
  if (runFramesUntil(ctx, *seconds, done)) return true;
  error = "not met after " + trim(args.substr(lastSpace + 1)) + " s";
  return false;
}

bool tap(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects a path", false;
  auto* o = ctx.findOne(args, error);
  if (!o) return false;
  // findOne() prefers an active match, so an inactive result means that every match is inactive.
  if (!o->activeInHierarchy()) return error = "inactive", false;
  return ctx.hooks.tap ? ctx.hooks.tap(*o, error) : unavailable("tap", error);
}

// Takes the same checks in the same order as tap(), but hands the object to the press hook, whose
// events are read by the next frame. A script has to run a frame before it looks for the effect.
bool press(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects a path", false;
  auto* o = ctx.findOne(args, error);
  if (!o) return false;
  if (!o->activeInHierarchy()) return error = "inactive", false;
  return ctx.hooks.press ? ctx.hooks.press(*o, error) : unavailable("press", error);
}

// Whatever is there takes the press, or nothing does: a soak taps blindly.
bool tapAt(ScriptContext& ctx, const std::string& args, std::string& error) {
  std::string tail;
  // Asks for one word more than needed so that a surplus shows: "10 20 30" gives three words and
  // is refused instead of losing the 30.
  auto w = words(args, 3, tail);
  auto p = w.size() == 2 ? numbers(w) : std::nullopt;
  if (!p) return error = "expects X and Y, in screen pixels", false;
  if (!ctx.hooks.pointer) return unavailable("tap-at", error);
  // Down and up follow each other with no frame in between.
  ctx.hooks.pointer(PointerPhase::Down, (*p)[0], (*p)[1]);
  ctx.hooks.pointer(PointerPhase::Up, (*p)[0], (*p)[1]);
  return true;
}

// Press, one move a frame along the line, release: a hand's drag, so what measures speed (a scroll
// view's fling) sees one. Like tap-at, it acts on whatever is under the points, or nothing.
bool dragAt(ScriptContext& ctx, const std::string& args, std::string& error) {
  std::string tail;
  auto w = words(args, 6, tail);
  // The whole-number test comes first, so the value is read only from a word known to be a number.
  const bool counted = w.size() == 5 && isInteger(w[4]) && *number(w[4]) >= 1;
  // A bad frame count empties the list, which leads to the same usage error below as too few
  // words.
  if (w.size() == 5 && !counted) w.clear();
  auto p = w.size() >= 4 ? numbers({w.begin(), w.begin() + 4}) : std::nullopt;
  if (!p || w.size() > 5) return error = "expects X1 Y1 X2 Y2 in screen pixels and frames (1 or more)", false;
  if (!ctx.hooks.pointer || !ctx.hooks.frame) return unavailable("drag-at", error);
  const float x1 = (*p)[0], y1 = (*p)[1], x2 = (*p)[2], y2 = (*p)[3];
  const int n = counted ? static_cast<int>(*number(w[4])) : kDragFrames;
  ctx.hooks.pointer(PointerPhase::Down, x1, y1);
  // A frame runs before each move, so the press and every later position get a frame of their own.
  // Dragging from x 0 to 80 in 8 frames moves to 10, 20 and so on up to 80; the last step has t =
  // 1 and lands on the end point.
  for (int i = 1; i <= n && !ctx.engine.quitRequested(); ++i) {
    ctx.hooks.frame();
    const float t = static_cast<float>(i) / static_cast<float>(n);
    ctx.hooks.pointer(PointerPhase::Move, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
  }
  // Sent even when a quit request cut the loop short, so the pointer is not left pressed.
  ctx.hooks.pointer(PointerPhase::Up, x2, y2);
  return true;
}

bool drag(ScriptContext& ctx, const std::string& args, std::string& error) {
  std::string tail;
  auto w = words(args, 3, tail);
  if (w.size() < 3) return error = "expects 3 arguments", false;
  // The object is looked up before DX and DY are parsed, so a missing or inactive object is
  // reported ahead of a bad number.
  auto* o = ctx.findOne(w[0], error);
  if (!o) return false;
  if (!o->activeInHierarchy()) return error = "inactive", false;
  auto dx = number(w[1]), dy = number(w[2]);
  if (!dx || !dy) return error = "DX and DY must be numbers", false;
  return ctx.hooks.drag ? ctx.hooks.drag(*o, static_cast<float>(*dx), static_cast<float>(*dy), error)
                        : unavailable("drag", error);
}

bool key(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects a key name", false;
  return ctx.hooks.key ? ctx.hooks.key(args, error) : unavailable("key", error);
}

bool type(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects text", false;
  if (!ctx.hooks.type) return unavailable("type", error);
  ctx.hooks.type(args);
  return true;
}

bool clock(ScriptContext& ctx, const std::string& args, std::string& error) {
  auto at = engine::LocalDateTime::parse(args);
  if (!at) return error = "expects YYYY-MM-DDTHH:MM:SS", false;
  ctx.engine.clock().set(*at, ctx.engine.time().unscaledTime);
  return true;
}

bool network(ScriptContext& ctx, const std::string& args, std::string& error) {
  // The argument is checked before the hook, so a misspelt word gets the same error whether or not
  // the hook is set. window() and redraw() keep this order.
  if (args != "on" && args != "off") return error = "expects on or off", false;
  if (!ctx.hooks.network) return unavailable("network", error);
  ctx.hooks.network(args == "on");
  return true;
}

bool window(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args != "hide" && args != "show") return error = "expects hide or show", false;
  if (!ctx.hooks.window) return unavailable("window", error);
  ctx.hooks.window(args == "show");
  return true;
}

bool setPref(ScriptContext&, const std::string& args, std::string& error) {
  std::string value;
  auto key = words(args, 1, value);
  if (key.empty() || value.empty()) return error = "expects a key and a value", false;
  auto& prefs = store::prefs();
  // The text decides the stored type: "5" is stored as an int, "0.5" as a float and "abc" as a
  // string. Whole numbers must be tested first, since they would pass as numbers too and end up as
  // floats.
  if (isInteger(value))
    prefs.setInt(key[0], std::stoi(value));
  else if (number(value))
    prefs.setFloat(key[0], static_cast<float>(*number(value)));
  else
    prefs.setString(key[0], value);
  // Saved at once rather than at some later point. When saving fails the command fails, although
  // the value has already been set in the store.
  if (!prefs.save()) return error = "the store could not be saved", false;
  return true;
}

bool screenshot(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects a file", false;
  return ctx.hooks.screenshot ? ctx.hooks.screenshot(args, error) : unavailable("screenshot", error);
}

bool redraw(ScriptContext& ctx, const std::string& args, std::string& error) {
  // No argument means a redraw that is not cold.
  if (!args.empty() && args != "cold") return error = "expects nothing or cold", false;
  if (!ctx.hooks.redraw) return unavailable("redraw", error);
  ctx.out << ctx.hooks.redraw(args == "cold") << "\n";
  return true;
}

// The command's own time and the frame after it (which does the work a tap leaves to the frame).
bool timed(ScriptContext& ctx, const std::string& args, std::string& error) {
  std::string rest;
  auto head = words(args, 1, rest);
  const Command* command = head.empty() ? nullptr : findCommand(head[0]);
  if (!command) return error = "expects a command", false;
  if (!ctx.hooks.frame) return unavailable("frames", error);
  // The clock starts after the lookup, so finding the command is not counted. A steady clock does
  // not jump when the system time is changed.
  const auto start = std::chrono::steady_clock::now();
  // A failing command prints no time, runs no extra frame and passes its own error on.
  if (!command->run(ctx, rest, error)) return false;
  ctx.hooks.frame();
  ctx.out << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() << "\n";
  return true;
}

// Two flags with different readers: ctx.quit makes the runner stop after this line, while the
// engine's request ends the frame loops above. engine.quit() sends onQuit() to the components
// within this call.
bool quit(ScriptContext& ctx, const std::string&, std::string&) {
  ctx.quit = true;
  ctx.engine.quit();
  return true;
}

}  // namespace mb::automation::drive
