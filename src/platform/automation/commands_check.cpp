// Commands that look at the scene tree, the preference store and the log.
#include <ostream>

#include "platform/automation/commands.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"

namespace mb::automation::check {

namespace {

// Depth first, each parent before its children, with two spaces per level: an object at depth 2
// starts after four spaces. The depth must not be negative, since it is cast to an unsigned size.
void printTree(std::ostream& out, engine::SceneObject& o, int depth) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << o.name() << (o.activeInHierarchy() ? "" : " (inactive)")
      << "\n";
  for (auto* c : o.children()) printTree(out, *c, depth + 1);
}

bool expectState(ScriptContext& ctx, const std::string& path, const char* wanted, std::string& error) {
  // An empty path matches nothing and would read as "missing", so without this check
  // expect-missing would pass on a forgotten argument.
  if (path.empty()) return error = "expects a path", false;
  auto state = ctx.state(path);
  if (state == wanted) return true;
  // The state found becomes the error, so expecting "active" on a hidden object reports
  // "inactive".
  return error = state, false;
}

}  // namespace

bool pref(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects a key", false;
  // An unknown key is an answer here, not a failure; expectPref() is the one that fails on it.
  ctx.out << store::prefs().describe(args).value_or("absent") << "\n";
  return true;
}

bool expectPref(ScriptContext&, const std::string& args, std::string& error) {
  std::string value;
  auto key = words(args, 1, value);
  if (key.empty() || value.empty()) return error = "expects a key and a value", false;
  auto stored = store::prefs().describe(key[0]);
  if (!stored) return error = "absent", false;
  if (!matches(*stored, value)) return error = "is " + *stored, false;
  return true;
}

// Reports and does not fail, even without a path. It looks at the first match only, whereas
// ctx.state() looks at all of them: with a hidden first match and a visible second, this prints
// "inactive" while expectActive() passes.
bool find(ScriptContext& ctx, const std::string& args, std::string&) {
  auto* o = args.empty() ? nullptr : ctx.engine.find(args);
  ctx.out << (!o ? "missing" : o->activeInHierarchy() ? "active" : "inactive") << "\n";
  return true;
}

bool expectActive(ScriptContext& ctx, const std::string& args, std::string& error) {
  return expectState(ctx, args, "active", error);
}

// Inactive means some match is inactive, so "**/Btn" passes when one of several buttons is hidden.
bool expectInactive(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects a path", false;
  auto found = ctx.engine.findAll(args);
  for (auto* o : found)
    if (!o->activeInHierarchy()) return true;
  // Reached only when nothing matched or every match is active, so these two reasons are enough.
  return error = found.empty() ? "missing" : "active", false;
}

bool expectMissing(ScriptContext& ctx, const std::string& args, std::string& error) {
  return expectState(ctx, args, "missing", error);
}

bool tree(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) {
    for (auto* r : ctx.engine.roots()) printTree(ctx.out, *r, 0);
    return true;
  }
  auto* o = ctx.findOne(args, error);
  if (!o) return false;
  printTree(ctx.out, *o, 0);
  return true;
}

bool logExpect(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects a text", false;
  bool hit = ctx.logged(args, false);
  // The mark moves on a hit and on a miss, so the next log check sees only lines written after
  // this command.
  ctx.logMark = log::lineCount();
  return hit || (error = "no log line contains it", false);
}

// Leaves the mark where it is, so the same lines can be checked again for other texts.
bool expectNoLog(ScriptContext& ctx, const std::string& args, std::string& error) {
  if (args.empty()) return error = "expects a text", false;
  return !ctx.logged(args, false) || (error = "a log line contains it", false);
}

}  // namespace mb::automation::check
