/*
 * Sets up one curl easy handle, collects its body under a size limit and turns the outcome into an
 * HttpResponse. A setup failure is kept as text, which the caller must check before running the
 * handle. During the transfer the body callback records why it aborted, and result uses those
 * flags to explain libcurl's code.
 */
#include "platform/net/curl_transfer.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <new>

namespace mb::net::detail {

namespace {

// Records the first option libcurl refuses, so a half-configured handle is never run.
class Options {
 public:
  Options(CURL* easy, std::string& error) : easy_(easy), error_(error) {}

  // Later options are still tried after a failure, but the first error is kept. curl_easy_setopt
  // is variadic, so Value must be exactly the type the option expects, hence the 1L and curl_off_t
  // arguments.
  template <class Value>
  void set(CURLoption option, Value value, const char* name) {
    const CURLcode code = curl_easy_setopt(easy_, option, value);
    if (code != CURLE_OK && error_.empty()) error_ = std::string("cannot set ") + name + ": " + curl_easy_strerror(code);
  }

 private:
  CURL* easy_;
  std::string& error_;
};

// libcurl's hook into each new TLS context, after it loaded the usual authorities: adds the extra ones.
CURLcode addExtraAuthorities(CURL*, void* tlsContext, void* file) {
  // The context keeps ownership of the store, so it is not freed here. A file that cannot be
  // loaded fails the connection.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(tlsContext));
  return X509_STORE_load_file(store, static_cast<const char*>(file)) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

}  // namespace

Transfer::Transfer(const std::string& url, const HttpConfig& config) : maxBodyBytes_(config.maxBodyBytes) {
  easy_ = curl_easy_init();
  if (!easy_) {
    setupError_ = "cannot create a curl handle";
    return;
  }
  Options options(easy_, setupError_);
  options.set(CURLOPT_URL, url.c_str(), "URL");
  options.set(CURLOPT_PRIVATE, static_cast<void*>(this), "PRIVATE");
  // Keeps libcurl from using signals for timeouts, which does not suit a worker thread.
  options.set(CURLOPT_NOSIGNAL, 1L, "NOSIGNAL");
  // libcurl writes here while the transfer runs, so the buffer is a member of an object that
  // cannot be copied or moved.
  options.set(CURLOPT_ERRORBUFFER, curlError_, "ERRORBUFFER");
  options.set(CURLOPT_WRITEFUNCTION, &Transfer::onBody, "WRITEFUNCTION");
  options.set(CURLOPT_WRITEDATA, static_cast<void*>(this), "WRITEDATA");
  options.set(CURLOPT_PROTOCOLS_STR, "http,https", "PROTOCOLS_STR");
  options.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "REDIR_PROTOCOLS_STR");
  options.set(CURLOPT_FOLLOWLOCATION, 1L, "FOLLOWLOCATION");
  options.set(CURLOPT_MAXREDIRS, long(config.maxRedirects), "MAXREDIRS");
  options.set(CURLOPT_SSL_VERIFYPEER, 1L, "SSL_VERIFYPEER");
  options.set(CURLOPT_SSL_VERIFYHOST, 2L, "SSL_VERIFYHOST");
  // This replaces the default authorities, whereas extraCaFile adds to those already loaded.
  if (!config.caFile.empty()) options.set(CURLOPT_CAINFO, config.caFile.c_str(), "CAINFO");
  if (!config.extraCaFile.empty()) {
    // libcurl keeps only the pointer given as SSL_CTX_DATA, unlike its string options, so the path
    // needs a copy that lives as long as the handle.
    extraCaFile_ = config.extraCaFile;
    options.set(CURLOPT_SSL_CTX_FUNCTION, &addExtraAuthorities, "SSL_CTX_FUNCTION");
    options.set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(extraCaFile_.data()), "SSL_CTX_DATA");
  }
  options.set(CURLOPT_CONNECTTIMEOUT, config.connectTimeoutSeconds, "CONNECTTIMEOUT");
  options.set(CURLOPT_LOW_SPEED_LIMIT, config.lowSpeedBytesPerSecond, "LOW_SPEED_LIMIT");
  options.set(CURLOPT_LOW_SPEED_TIME, config.lowSpeedSeconds, "LOW_SPEED_TIME");
  options.set(CURLOPT_TIMEOUT, config.transferTimeoutSeconds, "TIMEOUT");
  // Refuses an announced oversized body before it arrives; appendBody() catches the unannounced ones.
  options.set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(config.maxBodyBytes), "MAXFILESIZE_LARGE");
  options.set(CURLOPT_ACCEPT_ENCODING, "", "ACCEPT_ENCODING");
  options.set(CURLOPT_USERAGENT, config.userAgent.c_str(), "USERAGENT");
}

// The handle must have left its multi handle before it is cleaned up here.
Transfer::~Transfer() {
  if (easy_) curl_easy_cleanup(easy_);
}

size_t Transfer::onBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<Transfer*>(self)->appendBody(data, size * count);
}

// Returning less than `bytes` makes libcurl abort the transfer; no exception may leave this callback.
size_t Transfer::appendBody(const char* data, size_t bytes) {
  // body_ never exceeds the limit, so the subtraction cannot wrap, while adding the sizes could.
  // With a limit of 100 and 90 held, 10 more bytes fit and 11 abort.
  if (bytes > maxBodyBytes_ - body_.size()) {
    overCap_ = true;
    return 0;
  }
  try {
    body_.append(data, bytes);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return 0;
  }
  return bytes;
}

std::string Transfer::errorText(CURLcode code) const {
  // The flags come first because libcurl reports an abort by the callback merely as a write error.
  if (overCap_ || code == CURLE_FILESIZE_EXCEEDED)
    return "response body exceeds the limit of " + std::to_string(maxBodyBytes_) + " bytes";
  if (outOfMemory_) return "out of memory while receiving the response body";
  if (curlError_[0]) return curlError_;
  return curl_easy_strerror(code);
}

HttpResponse Transfer::result(CURLcode code) {
  HttpResponse response;
  long status = 0;
  // Stays 0 when no response arrived, for instance after a failed connection.
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  response.status = int(status);
  if (code != CURLE_OK) {
    response.error = errorText(code);
    return response;
  }
  // An HTTP error such as 404 still returns its body; a failed transfer returns above without the
  // partial one.
  if (status < 200 || status > 299) response.error = "HTTP " + std::to_string(status);
  response.body = std::move(body_);
  return response;
}

}  // namespace mb::net::detail
