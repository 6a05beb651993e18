/*
 * Answers each fetch at the first test that applies: an earlier document still fresh, a refusal,
 * or a real GET whose parsed body goes to the base class through fetched(). Reads keep their old
 * values until activate() is called.
 */
#include "platform/sdk/http/http_remote_config.h"

#include <chrono>

#include "platform/store/log.h"

namespace mb::sdk {

HttpRemoteConfig::HttpRemoteConfig(net::HttpClient& http, net::Post post, HttpRemoteConfigOptions options)
    : RemoteConfigClient(std::move(post)), http_(http), options_(std::move(options)) {}

int64_t HttpRemoteConfig::now() const {
  if (options_.nowMs) return options_.nowMs();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void HttpRemoteConfig::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  if (done) done(DependencyStatus::Available);
}

// Sliding window: drops request times that have aged out, then counts the rest. With 5 fetches per
// 60 s and requests at 0, 10, 20, 30 and 40 s, one at 50 s is refused and the end time becomes 60
// s, when the oldest drops out.
bool HttpRemoteConfig::throttled(int64_t nowMs) {
  auto window = static_cast<int64_t>(options_.throttleWindowSeconds * 1000);
  while (!requestTimes_.empty() && requestTimes_.front() + window <= nowMs) requestTimes_.pop_front();
  if (static_cast<int>(requestTimes_.size()) < options_.throttleFetches) return false;
  info_.throttledEndTimeMs = requestTimes_.front() + window;
  return true;
}

void HttpRemoteConfig::finish(FetchFailureReason reason, std::function<void(TaskState)> done) {
  info_.lastFetchStatus = LastFetchStatus::Failure;
  info_.lastFetchFailureReason = reason;
  post_([done = std::move(done)] {
    if (done) done(TaskState::Faulted);
  });
}

void HttpRemoteConfig::fetch(double cacheExpirationSeconds, std::function<void(TaskState)> done) {
  int64_t at = now();
  bool fresh = info_.fetchTimeMs > 0 && at - info_.fetchTimeMs < static_cast<int64_t>(cacheExpirationSeconds * 1000);
  if (fresh) {
    info_.lastFetchStatus = LastFetchStatus::Success;
    post_([done = std::move(done)] {
      if (done) done(TaskState::Completed);
    });
    return;
  }
  if (inFlight_ || throttled(at)) {
    log::warning("remote configuration: fetch throttled");
    return finish(FetchFailureReason::Throttled, std::move(done));
  }
  // Counted before the outcome is known, so failed requests use up the quota too; answers from the
  // cache returned earlier and do not.
  requestTimes_.push_back(at);
  inFlight_ = true;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  http_.get(options_.url, [this, alive = alive_, done = std::move(done)](net::HttpResponse response) mutable {
    // The destructor clears this shared flag, so a response arriving later must leave before it
    // touches a member.
    if (!*alive) return;
    inFlight_ = false;
    if (!response.ok()) {
      log::warning("remote configuration: " + options_.url + ": " + response.error);
      return finish(FetchFailureReason::Error, std::move(done));
    }
    auto values = parseRemoteConfigDocument(response.body);
    if (!values) {
      log::warning(values.error());
      return finish(FetchFailureReason::Error, std::move(done));
    }
    // The clock is read again, so the cache age runs from the document's arrival, not from the
    // request.
    fetched(std::move(*values), now());
    if (done) done(TaskState::Completed);
  });
}

}  // namespace mb::sdk
