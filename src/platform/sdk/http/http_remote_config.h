// The desktop remote configuration client: the document is a GET of one address (the content
// server's config.json) over the app's HTTP client. The dependency check always answers Available, on
// the calling thread. A fetch within the cache expiration of the last good one is answered from it;
// more than `throttleFetches` requests to the service within `throttleWindowSeconds` are refused as
// throttled until the window has passed.
//
// Threading: main thread only, except as RemoteConfigClient says.
#pragma once

#include <deque>
#include <string>

#include "platform/net/http_client.h"
#include "platform/sdk/remote_config_client.h"

namespace mb::sdk {

struct HttpRemoteConfigOptions {
  std::string url;
  int throttleFetches = 5;
  double throttleWindowSeconds = 60;
  std::function<int64_t()> nowMs;  // UTC milliseconds; empty: the system clock
};

class HttpRemoteConfig final : public RemoteConfigClient {
 public:
  HttpRemoteConfig(net::HttpClient& http, net::Post post, HttpRemoteConfigOptions options);
  ~HttpRemoteConfig() override { *alive_ = false; }

  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void fetch(double cacheExpirationSeconds, std::function<void(TaskState)> done) override;

 private:
  int64_t now() const;
  bool throttled(int64_t nowMs);
  void finish(FetchFailureReason reason, std::function<void(TaskState)> done);

  net::HttpClient& http_;
  HttpRemoteConfigOptions options_;
  std::deque<int64_t> requestTimes_;
  bool inFlight_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mb::sdk
