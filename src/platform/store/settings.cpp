/*
 * Keeps two maps of text settings and answers a lookup from the overrides first, then from the
 * loaded JSON. Because the maps are separate, loading again replaces only the file's values and
 * leaves the overrides in place. The process-wide object is found through one static pointer,
 * which useSettings swaps and settings() reads.
 */
#include "platform/store/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/store/json.h"
#include "platform/store/log.h"

namespace mb::store {
namespace {

bool containsIgnoringCase(std::string_view text, std::string_view word) {
  // The casts matter because std::tolower is undefined for a negative char, which a UTF-8 byte can
  // be.
  auto found = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return found != text.end();
}

}  // namespace

// Matches inside longer words too, so "monkey" counts as a secret just as "apiKey" does.
bool isSecretKey(std::string_view key) {
  return containsIgnoringCase(key, "key") || containsIgnoringCase(key, "token") || containsIgnoringCase(key, "secret");
}

Status Settings::loadJson(std::string_view text) {
  Result<Json> parsed = Json::parse(text);
  if (!parsed) return Error{"settings: " + parsed.error()};
  if (!parsed->isObject()) return Error{"settings: not a JSON object"};
  // Reached only once the text has parsed as an object, so a failed load leaves the earlier values
  // untouched.
  values_.clear();
  for (const std::string& key : parsed->keys()) {
    Json value = (*parsed)[key];
    if (!value.isString()) {
      log::warning("settings: \"" + key + "\" is not a text; skipped");
      continue;
    }
    values_[key] = value.asString();
  }
  return {};
}

std::string Settings::get(std::string_view key, std::string_view def) const {
  if (auto found = overrides_.find(key); found != overrides_.end()) return found->second;
  if (auto found = values_.find(key); found != values_.end()) return found->second;
  return std::string(def);
}

double Settings::getPositive(std::string_view key, double def) const {
  // An absent key gives def here, without a warning.
  if (!has(key)) return def;
  const std::string text = get(key);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "1.5s" stops at the "s" and gives def. "inf" parses but fails
  // isfinite, and a NaN fails value > 0.
  if (error == std::errc() && end == text.data() + text.size() && value > 0 && std::isfinite(value)) return value;
  log::warning("settings: \"" + std::string(key) + "\" is not a positive number; using " + std::to_string(def));
  return def;
}

bool Settings::has(std::string_view key) const {
  return overrides_.find(key) != overrides_.end() || values_.find(key) != values_.end();
}

void Settings::override(std::string_view key, std::string_view value) {
  std::string shown = isSecretKey(key) ? "(hidden)" : "\"" + std::string(value) + "\"";
  log::info("settings: \"" + std::string(key) + "\" set to " + shown);
  overrides_[std::string(key)] = std::string(value);
}

Status Settings::overrideFrom(std::string_view assignment) {
  std::size_t equals = assignment.find('=');
  // The split is at the first "=": "a=b=c" sets a to "b=c", "a=" sets it to an empty text, and
  // "=b" is refused for want of a key.
  if (equals == std::string_view::npos || equals == 0) {
    return Error{"settings: expected key=value"};
  }
  override(assignment.substr(0, equals), assignment.substr(equals + 1));
  return {};
}

namespace {
Settings*& installedSettings() {
  static Settings* settings = nullptr;
  return settings;
}
}  // namespace

Settings& settings() {
  // The fallback is an object of its own, so values set in it are out of sight while another is
  // installed and return with null.
  if (Settings* installed = installedSettings()) return *installed;
  static Settings fallback;
  return fallback;
}

Settings* useSettings(Settings* settings) { return std::exchange(installedSettings(), settings); }

}  // namespace mb::store
