// The remote configuration client: defaults, a fetch of the operator's document, fetch info, activation
// and typed reads. Backends: http/ (the document at the remote_config_url setting), null/ (every fetch
// fails), fake/ (scripted by tests).
//
// Reads: the activated value of a key when it has the type asked for, else the default given for the
// key when that has the type, else the empty value (false, 0, ""). So a value of the wrong JSON type
// reads as the default.
//
// Threading: checkAndFixDependencies may complete on any thread; setDefaults completes on the thread that
// called it. Every other call and completion is on the main thread (completions on a later frame).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/json.h"
#include "platform/store/result.h"

namespace mb::sdk {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
std::string_view dependencyStatusName(DependencyStatus status);

// How an asynchronous call ended.
enum class TaskState { Completed, Faulted, Canceled };

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;  // Invalid: no fetch yet
  int64_t fetchTimeMs = 0;          // UTC milliseconds of the last successful fetch; 0 when none
  int64_t throttledEndTimeMs = 0;   // UTC milliseconds until which fetches are refused
};

// "YYYY-MM-DD HH:MM:SS" (UTC) of a time in milliseconds.
std::string formatUtc(int64_t ms);

using ConfigDefault = std::variant<bool, double, int64_t, std::string>;
using ConfigDefaults = std::vector<std::pair<std::string, ConfigDefault>>;
using ConfigValues = std::map<std::string, store::Json, std::less<>>;

// The remote document: a JSON object whose members are the keys. Anything else is an error.
store::Result<ConfigValues> parseRemoteConfigDocument(std::string_view bytes);

class RemoteConfigClient {
 public:
  virtual ~RemoteConfigClient() = default;

  virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  void setDefaults(const ConfigDefaults& defaults, const std::function<void()>& done);
  // Asks the service unless the last fetched document is younger than cacheExpirationSeconds.
  virtual void fetch(double cacheExpirationSeconds, std::function<void(TaskState)> done) = 0;
  FetchInfo info() const { return info_; }
  // Makes the last fetched document the one reads see; `done` gets whether anything changed.
  void activate(std::function<void(bool changed)> done);
  void fetchAndActivate(std::function<void(bool changed)> done);

  bool getBool(std::string_view key) const;
  double getDouble(std::string_view key) const;
  int64_t getLong(std::string_view key) const;
  std::string getString(std::string_view key) const;
  // Keys of the defaults and the activated document, sorted; only those that begin with `prefix`.
  std::vector<std::string> keys(std::string_view prefix = "") const;

 protected:
  explicit RemoteConfigClient(std::function<void(std::function<void()>)> post) : post_(std::move(post)) {}
  // For backends: the fetch finished with a document (or failed, with info_ set by the backend).
  void fetched(ConfigValues values, int64_t nowMs);

  std::function<void(std::function<void()>)> post_;
  FetchInfo info_;

 private:
  template <class Check>
  const store::Json* lookup(std::string_view key, Check isType) const;

  ConfigValues defaults_;
  ConfigValues fetched_;
  ConfigValues active_;
  bool hasFetched_ = false;
};

}  // namespace mb::sdk
