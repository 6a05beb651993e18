// HTTP GET on libcurl, with one worker thread doing every transfer.
//
// Threading: construct, call and destroy an HttpClient on the main thread. Transfers (and the MP3 decoding of
// getAudioClip) run on the client's worker; each completion is handed to the injected Post, which queues it for
// the main thread, so completions run there and never on the worker. A completion still queued when its client
// is destroyed does nothing when it is run; transfers in flight at destruction are cancelled and never complete.
//
// Results: every request completes exactly once (unless cancelled as above). ok() is true only for a transfer
// that finished and got a 2xx status. Otherwise `error` explains:
// - transport failures (connect, TLS, time-outs, truncated bodies, too many redirects): libcurl's own message;
//   a transfer still running after transferTimeoutSeconds is one of them;
//   `status` is the last HTTP status received (0 when none) and `body` is empty;
// - a body larger than HttpConfig::maxBodyBytes: "response body exceeds the limit of N bytes", body empty;
// - a final status outside 200..299: "HTTP <status>", with the server's body kept;
// - a request made while the reachability override is off: "network is off", status 0.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip.h"

namespace mb::net {

// Hands a completion to the main thread (the engine's main-thread queue).
using Post = std::function<void(std::function<void()>)>;

struct HttpConfig {
  size_t maxBodyBytes = 50 * 1024 * 1024;
  long connectTimeoutSeconds = 10;
  long lowSpeedBytesPerSecond = 1;  // a transfer slower than this for lowSpeedSeconds is aborted
  long lowSpeedSeconds = 20;
  long transferTimeoutSeconds = 30;  // the whole transfer, so a slow drip cannot keep it pending
  double maxClipSeconds = 600;       // getAudioClip refuses a body that decodes past this
  int maxRedirects = 5;
  std::string caFile;  // certificate authorities to trust; empty = the system's
  // More authorities (a PEM file) trusted besides those above, such as a local one for a test server.
  std::string extraCaFile;
  std::string userAgent = "memeboard/1.0";
  int clipRate = 0;  // getAudioClip converts its clips to this sample rate on the worker; 0 keeps theirs
};

struct HttpResponse {
  int status = 0;
  std::string error;
  std::string body;
  bool ok() const { return error.empty() && status >= 200 && status <= 299; }
};

struct AudioClipResult {
  int status = 0;
  std::string error;  // as HttpResponse::error, or "MP3 decode failed: ..." for a body that is no MP3
  audio::ClipPtr clip;
  bool ok() const { return error.empty() && clip != nullptr; }
};

namespace detail {
class CurlWorker;
}

class HttpClient {
 public:
  explicit HttpClient(Post post, HttpConfig config = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void get(std::string url, std::function<void(HttpResponse)> done);

  // Downloads an MPEG audio body and decodes it on the worker into a clip named clipNameFromUrl(url), at
  // HttpConfig::clipRate when that is set.
  // `onWorker` (optional) then runs on the worker with a decoded result, before it is posted: the place for
  // slow work on the clip, such as writing a cache file; it reports its own failures (an exception from it
  // is dropped, and the clip still delivered). A request for an address already being fetched
  // starts no transfer: every caller waiting on it is answered with the one result, in the order they asked.
  using ClipStep = std::function<void(const AudioClipResult&)>;
  void getAudioClip(std::string url, std::function<void(AudioClipResult)> done, ClipStep onWorker = {});

 private:
  using ClipWaiters = std::vector<std::function<void(AudioClipResult)>>;
  void answerClipWaiters(const std::string& url, const AudioClipResult& result);

  Post post_;
  int clipRate_;
  double maxClipSeconds_;
  std::map<std::string, ClipWaiters> clipWaiters_;  // main thread only
  std::shared_ptr<std::atomic<bool>> alive_;
  std::unique_ptr<detail::CurlWorker> worker_;
};

// The last path segment of `url` without its extension, query or fragment: ".../sounds/cat_meow.mp3?v=2" gives
// "cat_meow".
std::string clipNameFromUrl(std::string_view url);

}  // namespace mb::net
