#include "platform/net/curl_worker.h"

#include <cassert>

#include "platform/net/reachability.h"

namespace mb::net::detail {

namespace {

// Upper bound of one wait; libcurl shortens it whenever one of its own timers is due sooner.
constexpr int kPollMilliseconds = 1000;

// curl_global_init is not thread-safe and must run once per process, before any other libcurl call.
bool initCurlOnce() {
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

HttpResponse failure(std::string error) {
  HttpResponse response;
  response.error = std::move(error);
  return response;
}

// A Finish that throws (memory running out while it decodes) must not end the worker thread; nothing
// was delivered by then, so the caller still hears of the failure once.
void report(Finish& finish, HttpResponse response) noexcept {
  try {
    finish(std::move(response));
  } catch (const std::exception& e) {
    try {
      finish(failure(std::string("the response could not be handled: ") + e.what()));
    } catch (...) {
    }
  } catch (...) {
  }
}

}  // namespace

CurlWorker::CurlWorker(HttpConfig config) : config_(std::move(config)) {
  if (initCurlOnce()) multi_ = curl_multi_init();
  if (multi_) thread_ = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  if (!multi_) return;
  curl_multi_wakeup(multi_);
  thread_.join();
  curl_multi_cleanup(multi_);
}

void CurlWorker::submit(std::string url, Finish finish) {
  assert(finish && "a request needs a Finish to report through");
  if (!multi_) return report(finish, failure("libcurl could not be initialised"));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(url), std::move(finish)});
  }
  curl_multi_wakeup(multi_);
}

void CurlWorker::run() {
  for (;;) {
    std::deque<Job> incoming;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
      incoming.swap(queue_);
    }
    for (Job& job : incoming) start(std::move(job));
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    finishCompleted();
    curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
  }
  dropUnfinished();
}

void CurlWorker::start(Job job) {
  if (reachabilityOverride() == false) return report(job.finish, failure("network is off"));
  auto transfer = std::make_unique<Transfer>(job.url, config_);
  if (!transfer->setupError().empty()) return report(job.finish, failure(transfer->setupError()));
  const CURLMcode added = curl_multi_add_handle(multi_, transfer->handle());
  if (added != CURLM_OK) return report(job.finish, failure(curl_multi_strerror(added)));
  transfer->finish = std::move(job.finish);
  CURL* handle = transfer->handle();
  running_.emplace(handle, std::move(transfer));
}

void CurlWorker::finishCompleted() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message dies with the handle's removal: copy what it says first.
    CURL* handle = message->easy_handle;
    const CURLcode code = message->data.result;
    auto found = running_.find(handle);
    assert(found != running_.end() && "libcurl reported a transfer this worker never started");
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    running_.erase(found);
    curl_multi_remove_handle(multi_, handle);
    HttpResponse response = transfer->result(code);
    Finish finish = std::move(transfer->finish);
    transfer.reset();
    report(finish, std::move(response));
  }
}

void CurlWorker::dropUnfinished() {
  for (auto& [handle, transfer] : running_) curl_multi_remove_handle(multi_, handle);
  running_.clear();
}

}  // namespace mb::net::detail
