/*
 * Maps command names to the handlers that run them and holds the text helpers those handlers
 * share. findCommand() looks a name up in the one static table; words() and trim() cut up the
 * arguments, and matches() compares a value with what a script expects, relying on number() to
 * tell numbers from text.
 */
#include "platform/automation/commands.h"

#include <algorithm>
#include <cmath>

namespace mb::automation {

namespace {

constexpr Command kCommands[] = {
    {"frames", drive::frames},
    {"frame-step", drive::frameStep},
    {"wait", drive::wait},
    {"wait-until", drive::waitUntil},
    {"tap", drive::tap},
    {"tap-at", drive::tapAt},
    {"press", drive::press},
    {"drag", drive::drag},
    {"drag-at", drive::dragAt},
    {"key", drive::key},
    {"type", drive::type},
    {"clock", drive::clock},
    {"network", drive::network},
    {"window", drive::window},
    {"set-pref", drive::setPref},
    {"screenshot", drive::screenshot},
    {"redraw", drive::redraw},
    {"timed", drive::timed},
    {"quit", drive::quit},
    {"pref", check::pref},
    {"expect-pref", check::expectPref},
    {"find", check::find},
    {"expect-active", check::expectActive},
    {"expect-inactive", check::expectInactive},
    {"expect-missing", check::expectMissing},
    {"tree", check::tree},
    {"log-expect", check::logExpect},
    {"expect-no-log", check::expectNoLog},
    {"text", readout::text},
    {"expect-text", readout::expectText},
    {"fill", readout::fill},
    {"expect-fill", readout::expectFill},
    {"picture", readout::picture},
    {"expect-picture", readout::expectPicture},
    {"modes", readout::modes},
    {"expect-modes", readout::expectModes},
    {"voices", readout::voices},
    {"sound-latency", readout::soundLatency},
    {"expect-voices", readout::expectVoices},
    {"expect-playing", readout::expectPlaying},
    {"expect-silent", readout::expectSilent},
};

}  // namespace

std::span<const Command> commands() { return kCommands; }

// Exact, case-sensitive search; null for an unknown name. The pointer stays valid for the whole
// run, as the table is static.
const Command* findCommand(std::string_view name) {
  for (auto& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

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
  // The whole text must be consumed, so "12px" is no number; "inf" and "nan" parse but are refused
  // as not finite.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool isInteger(const std::string& s) {
  // Judged by spelling as well as value: "2.0" and "1e3" are refused. The limit is exclusive, so
  // -2147483648 fails too.
  auto v = number(s);
  return v && s.find_first_of(".eE") == std::string::npos && std::abs(*v) < 2147483648.0;
}

bool matches(const std::string& actual, const std::string& expected) {
  // Two-character bounds come first: "<=1" also begins with "<", which would leave "=1", not a
  // number.
  for (std::string_view op : {"<=", ">=", "<", ">"}) {
    if (expected.rfind(op, 0) != 0) continue;
    auto a = number(actual), bound = number(expected.substr(op.size()));
    if (!a || !bound) return false;
    if (op == "<=") return *a <= *bound;
    if (op == ">=") return *a >= *bound;
    return op == "<" ? *a < *bound : *a > *bound;
  }
  auto a = number(actual), b = number(expected);
  // The tolerance grows with the expected value: 2000 allows a difference of 0.002, while anything
  // up to 1 in size allows 0.000001.
  if (a && b) return std::abs(*a - *b) <= 1e-6 * std::max(1.0, std::abs(*b));
  return actual == expected;
}

// With n = 2, "a b c d" gives a and b, with "c d" as the rest. A line with fewer words gives those
// it has and an empty rest.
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

bool unavailable(const char* what, std::string& error) {
  error = std::string(what) + " is not available in this runtime";
  return false;
}

}  // namespace mb::automation
