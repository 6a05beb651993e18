// The HTTP worker: one thread driving a curl multi handle, fed from a queue.
// Threading: submit() may be called from any thread; the destructor from the owning (main) thread. Finish
// functions run on the worker thread.
#pragma once

#include <curl/curl.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/curl_transfer.h"
#include "platform/net/http_client.h"

namespace mb::net::detail {

class CurlWorker {
 public:
  explicit CurlWorker(HttpConfig config);
  // Stops the thread; transfers not finished by then are dropped and their Finish is never called.
  ~CurlWorker();
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  void submit(std::string url, Finish finish);

 private:
  struct Job {
    std::string url;
    Finish finish;
  };

  void run();
  void start(Job job);
  void finishCompleted();
  void dropUnfinished();

  const HttpConfig config_;
  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::deque<Job> queue_;  // guarded by mutex_
  bool stopping_ = false;  // guarded by mutex_
  std::map<CURL*, std::unique_ptr<Transfer>> running_;  // worker thread only
  std::thread thread_;
};

}  // namespace mb::net::detail
