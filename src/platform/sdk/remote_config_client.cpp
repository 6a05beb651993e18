/*
 * Keeps three sets of values: defaults, the last fetched document and the active one. A backend's
 * fetch ends in fetched(), which only stores the document; activate() copies it to the active set,
 * and the typed reads look there first and then in the defaults. Splitting fetch from activation
 * keeps values steady until the app chooses to switch.
 */
#include "platform/sdk/remote_config_client.h"

#include <algorithm>
#include <ctime>

namespace mb::sdk {

std::string_view dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    // Leaves the switch for the shared return below, which also names a value outside the enum.
    case DependencyStatus::UnavailableOther: break;
  }
  return "UnavailableOther";
}

std::string formatUtc(int64_t ms) {
  // Whole seconds only: 1500 ms prints as 1970-01-01 00:00:01.
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

store::Result<ConfigValues> parseRemoteConfigDocument(std::string_view bytes) {
  auto doc = store::Json::parse(bytes);
  if (!doc) return store::Error{"remote configuration: " + doc.error()};
  if (!doc->isObject()) return store::Error{"remote configuration: the document is not a JSON object"};
  ConfigValues values;
  for (const auto& key : doc->keys()) values[key] = (*doc)[key];
  return values;
}

namespace {
store::Json toJson(const ConfigDefault& value) {
  return std::visit([](const auto& v) { return store::Json(v); }, value);
}
}  // namespace

void RemoteConfigClient::setDefaults(const ConfigDefaults& defaults, const std::function<void()>& done) {
  // The new defaults replace the old set instead of merging with it; if a key is listed twice, the
  // last value wins.
  defaults_.clear();
  for (const auto& [key, value] : defaults) defaults_[key] = toJson(value);
  if (done) done();
}

void RemoteConfigClient::fetched(ConfigValues values, int64_t nowMs) {
  fetched_ = std::move(values);
  hasFetched_ = true;
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.fetchTimeMs = nowMs;
}

void RemoteConfigClient::activate(std::function<void(bool)> done) {
  // Compared before the copy, or the two would always be equal. The fetched document is kept, so
  // activating again without a new fetch reports false.
  bool changed = hasFetched_ && fetched_ != active_;
  if (hasFetched_) active_ = fetched_;
  post_([done = std::move(done), changed] {
    if (done) done(changed);
  });
}

void RemoteConfigClient::fetchAndActivate(std::function<void(bool)> done) {
  // An expiration of 0 asks for a new document rather than a cached one. If the fetch does not
  // complete, the active values stay as they were and `done` gets false.
  fetch(0, [this, done = std::move(done)](TaskState state) {
    if (state != TaskState::Completed) {
      if (done) done(false);
      return;
    }
    activate(done);
  });
}

// The type is tested separately in each set, so an active string under a key read as a number does
// not hide a numeric default.
template <class Check>
const store::Json* RemoteConfigClient::lookup(std::string_view key, Check isType) const {
  if (auto it = active_.find(key); it != active_.end() && isType(it->second)) return &it->second;
  if (auto it = defaults_.find(key); it != defaults_.end() && isType(it->second)) return &it->second;
  return nullptr;
}

bool RemoteConfigClient::getBool(std::string_view key) const {
  auto* v = lookup(key, [](const store::Json& j) { return j.isBool(); });
  return v && v->asBool();
}

double RemoteConfigClient::getDouble(std::string_view key) const {
  auto* v = lookup(key, [](const store::Json& j) { return j.isNumber(); });
  return v ? v->asDouble() : 0.0;
}

int64_t RemoteConfigClient::getLong(std::string_view key) const {
  auto* v = lookup(key, [](const store::Json& j) { return j.isNumber(); });
  if (!v) return 0;
  double d = v->asDouble();
  // Converting a double outside the int64 range is undefined, so the test precedes the cast. Its
  // negated form also turns away NaN; 1e19 reads as 0.
  if (!(d > -9.2e18 && d < 9.2e18)) return 0;
  return v->asInt64(static_cast<int64_t>(d));
}

std::string RemoteConfigClient::getString(std::string_view key) const {
  auto* v = lookup(key, [](const store::Json& j) { return j.isString(); });
  return v ? v->asString() : std::string();
}

std::vector<std::string> RemoteConfigClient::keys(std::string_view prefix) const {
  std::vector<std::string> out;
  auto add = [&](const ConfigValues& values) {
    for (const auto& [key, value] : values)
      if (key.starts_with(prefix)) out.push_back(key);
  };
  add(defaults_);
  add(active_);
  // A key may be in both sets, and unique removes only neighbouring duplicates, so the sort must
  // come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace mb::sdk
