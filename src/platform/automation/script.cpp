#include "platform/automation/script.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/store/log.h"
#include "platform/store/prefs.h"

namespace mb::automation {

namespace {

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::optional<double> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool isInteger(const std::string& s) {
  auto v = number(s);
  return v && s.find_first_of(".eE") == std::string::npos && std::abs(*v) < 2147483648.0;
}

// Numbers compare as numbers ("0.50" matches 0.5), everything else as text.
bool sameValue(const std::string& stored, const std::string& expected) {
  auto a = number(stored), b = number(expected);
  if (a && b) return std::abs(*a - *b) <= 1e-6 * std::max(1.0, std::abs(*b));
  return stored == expected;
}

// Splits off the first `n` words; the remainder (spaces kept) is returned as `rest`.
std::vector<std::string> words(const std::string& line, size_t n, std::string& rest) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (out.size() < n) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) break;
    auto end = line.find_first_of(" \t", pos);
    out.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    pos = end == std::string::npos ? line.size() : end;
  }
  rest = pos < line.size() ? trim(line.substr(pos)) : std::string{};
  return out;
}

}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, ScriptHooks hooks, std::ostream& out)
    : engine_(engine), hooks_(std::move(hooks)), out_(out), logMark_(log::lineCount()) {}

ScriptResult ScriptRunner::run(std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto r = runLine(line, number);
    if (!r.ok || r.quit) return r;
  }
  return {};
}

ScriptResult ScriptRunner::runLine(const std::string& raw, int lineNumber) {
  std::string line = trim(raw);
  if (line.empty() || line[0] == '#') return {};
  std::string rest;
  auto head = words(line, 1, rest);
  ScriptResult result;
  std::string error;
  if (!dispatch(head[0], rest, error, result.quit)) {
    result.ok = false;
    result.error = "line " + std::to_string(lineNumber) + ": " + line + ": " + error;
  }
  return result;
}

engine::SceneObject* ScriptRunner::findOne(const std::string& path, std::string& error) const {
  auto found = engine_.findAll(path);
  if (found.empty()) {
    error = "missing";
    return nullptr;
  }
  // Prefer an active match when a pattern names several objects.
  for (auto* o : found)
    if (o->activeInHierarchy()) return o;
  return found.front();
}

std::string ScriptRunner::describeObject(engine::SceneObject* o) const {
  if (!o) return "missing";
  return o->activeInHierarchy() ? "active" : "inactive";
}

void ScriptRunner::printTree(engine::SceneObject& o, int depth) const {
  out_ << std::string(static_cast<size_t>(depth) * 2, ' ') << o.name() << (o.activeInHierarchy() ? "" : " (inactive)")
       << "\n";
  for (auto* c : o.children()) printTree(*c, depth + 1);
}

bool ScriptRunner::dispatch(const std::string& cmd, const std::string& rest, std::string& error, bool& quit) {
  std::string tail;
  auto need = [&](size_t n) {
    auto w = words(rest, n, tail);
    if (w.size() < n) error = "expects " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
    return w;
  };
  auto unavailable = [&](const char* what) {
    error = std::string(what) + " is not available in this runtime";
    return false;
  };

  if (cmd == "frames") {
    auto n = number(rest);
    if (!n || *n < 0 || !isInteger(rest)) return error = "expects a whole number of frames", false;
    for (int i = 0; i < static_cast<int>(*n) && !engine_.quitRequested(); ++i) hooks_.frame();
    return true;
  }
  if (cmd == "wait") {
    auto s = number(rest);
    if (!s || *s < 0) return error = "expects seconds", false;
    double end = engine_.time().unscaledTime + *s - 1e-9;
    while (engine_.time().unscaledTime < end && !engine_.quitRequested()) hooks_.frame();
    return true;
  }
  if (cmd == "tap" || cmd == "drag") {
    auto w = need(cmd == "tap" ? 1 : 3);
    if (!error.empty()) return false;
    auto* o = findOne(w[0], error);
    if (!o) return false;
    if (!o->activeInHierarchy()) return error = "inactive", false;
    if (cmd == "tap") return hooks_.tap ? hooks_.tap(*o, error) : unavailable("tap");
    auto dx = number(w[1]), dy = number(w[2]);
    if (!dx || !dy) return error = "DX and DY must be numbers", false;
    return hooks_.drag ? hooks_.drag(*o, static_cast<float>(*dx), static_cast<float>(*dy), error)
                       : unavailable("drag");
  }
  if (cmd == "key") {
    if (rest.empty()) return error = "expects a key name", false;
    return hooks_.key ? hooks_.key(rest, error) : unavailable("key");
  }
  if (cmd == "clock") {
    auto at = engine::LocalDateTime::parse(rest);
    if (!at) return error = "expects YYYY-MM-DDTHH:MM:SS", false;
    engine_.clock().set(*at, engine_.time().unscaledTime);
    return true;
  }
  if (cmd == "network") {
    if (rest != "on" && rest != "off") return error = "expects on or off", false;
    if (!hooks_.network) return unavailable("network");
    hooks_.network(rest == "on");
    return true;
  }
  if (cmd == "pref") {
    if (rest.empty()) return error = "expects a key", false;
    out_ << store::prefs().describe(rest).value_or("absent") << "\n";
    return true;
  }
  if (cmd == "expect-pref" || cmd == "set-pref") {
    auto w = need(1);
    if (!error.empty() || tail.empty()) return error = "expects a key and a value", false;
    auto& prefs = store::prefs();
    if (cmd == "set-pref") {
      if (isInteger(tail))
        prefs.setInt(w[0], std::stoi(tail));
      else if (number(tail))
        prefs.setFloat(w[0], static_cast<float>(*number(tail)));
      else
        prefs.setString(w[0], tail);
      if (!prefs.save()) return error = "the store could not be saved", false;
      return true;
    }
    auto stored = prefs.describe(w[0]);
    if (!stored) return error = "absent", false;
    if (!sameValue(*stored, tail)) return error = "is " + *stored, false;
    return true;
  }
  if (cmd == "find") {
    out_ << describeObject(rest.empty() ? nullptr : engine_.find(rest)) << "\n";
    return true;
  }
  if (cmd == "expect-active" || cmd == "expect-inactive") {
    std::string state = "missing";
    auto found = engine_.findAll(rest);
    for (auto* o : found) {
      state = describeObject(o);
      if ((cmd == "expect-active") == (state == "active")) return true;
    }
    return error = state, false;
  }
  if (cmd == "text" || cmd == "expect-text") {
    auto w = need(1);
    if (!error.empty()) return false;
    auto* o = findOne(w[0], error);
    if (!o) return false;
    if (!hooks_.text) return unavailable("text");
    auto shown = hooks_.text(*o);
    if (!shown) return error = "has no label", false;
    if (cmd == "text") {
      out_ << *shown << "\n";
      return true;
    }
    if (*shown != tail) return error = "shows \"" + *shown + "\"", false;
    return true;
  }
  if (cmd == "tree") {
    if (rest.empty()) {
      for (auto* r : engine_.roots()) printTree(*r, 0);
      return true;
    }
    auto* o = findOne(rest, error);
    if (!o) return false;
    printTree(*o, 0);
    return true;
  }
  if (cmd == "log-expect") {
    if (rest.empty()) return error = "expects a text", false;
    auto lines = log::linesSince(logMark_);
    logMark_ = log::lineCount();
    for (auto& l : lines)
      if (l.find(rest) != std::string::npos) return true;
    return error = "no log line contains it", false;
  }
  if (cmd == "screenshot") {
    if (rest.empty()) return error = "expects a file", false;
    return hooks_.screenshot ? hooks_.screenshot(rest, error) : unavailable("screenshot");
  }
  if (cmd == "quit") {
    quit = true;
    engine_.quit();
    return true;
  }
  error = "unknown command";
  return false;
}

}  // namespace mb::automation
