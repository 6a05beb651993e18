// One GET on a curl easy handle: its options, its body buffer and the result it ends with.
// Threading: a Transfer is created, driven and destroyed on the HTTP worker thread only.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <string>

#include "platform/net/http_client.h"

namespace mb::net::detail {

// Runs on the worker once a request is over; turns the response into the caller's completion and posts it.
using Finish = std::function<void(HttpResponse)>;

class Transfer {
 public:
  Transfer(const std::string& url, const HttpConfig& config);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* handle() const { return easy_; }

  // The option that could not be set, as an error text; empty when the handle is ready to run.
  const std::string& setupError() const { return setupError_; }

  // The response for a transfer that libcurl ended with `code`. Moves the body out.
  HttpResponse result(CURLcode code);

  Finish finish;

 private:
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  size_t appendBody(const char* data, size_t bytes);
  std::string errorText(CURLcode code) const;

  CURL* easy_ = nullptr;
  size_t maxBodyBytes_ = 0;
  std::string body_;
  std::string extraCaFile_;  // kept for libcurl's TLS hook, which reads it on the worker
  bool overCap_ = false;
  bool outOfMemory_ = false;
  std::string setupError_;
  char curlError_[CURL_ERROR_SIZE] = {};
};

}  // namespace mb::net::detail
