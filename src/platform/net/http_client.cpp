/*
 * Passes GET requests to the worker thread and brings their results back to the main thread
 * through post_. Audio is decoded on the worker first, so the main thread only receives the
 * finished clip. Simultaneous clip requests for one URL share a single download. A shared alive
 * flag silences results that arrive after the client is gone.
 */
#include "platform/net/http_client.h"

#include <cassert>

#include "platform/audio/decode.h"
#include "platform/audio/resample.h"
#include "platform/net/curl_worker.h"

namespace mb::net {

namespace {

using Alive = std::shared_ptr<std::atomic<bool>>;

// Queues `done(result)` for the main thread; it does nothing there once the client is gone.
template <class Result>
void deliver(const Post& post, const Alive& alive, std::function<void(Result)>& done, Result result) {
  if (!done) return;
  // The flag is read when the posted work runs, not when it is queued, so a client destroyed in
  // between is noticed.
  post([alive, done = std::move(done), result = std::move(result)]() mutable {
    if (alive->load()) done(std::move(result));
  });
}

AudioClipResult decodeBody(HttpResponse response, const std::string& name, double maxSeconds, int rate) {
  AudioClipResult result;
  result.status = response.status;
  if (!response.ok()) {
    result.error = std::move(response.error);
    return result;
  }
  audio::DecodeResult decoded = audio::atRate(
      audio::decodeMp3(response.body.data(), response.body.size(), name, {.maxSeconds = maxSeconds}), rate);
  if (decoded.clip)
    result.clip = std::move(decoded.clip);
  else
    result.error = "MP3 decode failed: " + decoded.error;
  return result;
}

// The worker's part of getAudioClip. An exception here (memory running out) becomes the result's error:
// none may end the worker thread. A step that throws costs only its own work, not the clip.
AudioClipResult decodeOnWorker(HttpResponse response, const std::string& name, double maxSeconds, int rate,
                               const HttpClient::ClipStep& onWorker) {
  AudioClipResult result;
  // Saved before response is moved away, so a decode that throws still reports the HTTP status.
  result.status = response.status;
  try {
    result = decodeBody(std::move(response), name, maxSeconds, rate);
  } catch (const std::exception& e) {
    result.clip = nullptr;
    result.error = std::string("MP3 decode failed: ") + e.what();
    return result;
  }
  try {
    if (result.ok() && onWorker) onWorker(result);
  } catch (...) {
  }
  return result;
}

}  // namespace

HttpClient::HttpClient(Post post, HttpConfig config)
    : post_(std::move(post)),
      clipRate_(config.clipRate),
      maxClipSeconds_(config.maxClipSeconds),
      alive_(std::make_shared<std::atomic<bool>>(true)),
      worker_(std::make_unique<detail::CurlWorker>(std::move(config))) {
  assert(post_ && "HttpClient needs a Post to reach the main thread");
}

HttpClient::~HttpClient() {
  // Cleared before the worker is stopped, so results already posted do nothing when they run
  // later. Resetting the worker then joins its thread.
  alive_->store(false);
  worker_.reset();
}

void HttpClient::get(std::string url, std::function<void(HttpResponse)> done) {
  // Captures copies of post_ and alive_ instead of this, because the function runs on the worker
  // thread.
  worker_->submit(std::move(url), [post = post_, alive = alive_, done = std::move(done)](HttpResponse response) mutable {
    deliver(post, alive, done, std::move(response));
  });
}

void HttpClient::getAudioClip(std::string url, std::function<void(AudioClipResult)> done, ClipStep onWorker) {
  // Only the first caller for a URL starts a download: three calls before the answer give one
  // request and three completions. A later caller's onWorker is not used.
  auto [waiting, first] = clipWaiters_.try_emplace(url);
  waiting->second.push_back(std::move(done));
  if (!first) return;
  // Capturing this is acceptable because deliver runs the answer only while the client is alive.
  std::function<void(AudioClipResult)> answer = [this, url](AudioClipResult result) {
    answerClipWaiters(url, result);
  };
  // Must be taken before url is moved into submit.
  std::string name = clipNameFromUrl(url);
  worker_->submit(std::move(url), [post = post_, alive = alive_, answer = std::move(answer), name = std::move(name),
                                   maxSeconds = maxClipSeconds_, rate = clipRate_,
                                   onWorker = std::move(onWorker)](HttpResponse response) mutable {
    deliver(post, alive, answer, decodeOnWorker(std::move(response), name, maxSeconds, rate, onWorker));
  });
}

// Runs on the main thread, while the client is alive (deliver checks it).
void HttpClient::answerClipWaiters(const std::string& url, const AudioClipResult& result) {
  auto found = clipWaiters_.find(url);
  if (found == clipWaiters_.end()) return;
  // The list is taken out and its entry erased before any callback runs, so a callback asking for
  // the same URL starts a new download rather than changing the list being walked.
  ClipWaiters waiters = std::move(found->second);
  clipWaiters_.erase(found);
  for (auto& done : waiters)
    if (done) done(result);
}

// Takes the last path segment without query, fragment or final extension: sfx/boom.v2.mp3?x=1
// gives boom.v2. A segment whose only dot comes first, like .mp3, is kept whole, and a path ending
// in a slash gives an empty name.
std::string clipNameFromUrl(std::string_view url) {
  const size_t end = url.find_first_of("?#");
  std::string_view path = url.substr(0, end);
  const size_t slash = path.rfind('/');
  std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = segment.rfind('.');
  if (dot != std::string_view::npos && dot > 0) segment = segment.substr(0, dot);
  return std::string(segment);
}

}  // namespace mb::net
