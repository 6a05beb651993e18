// The content server: GET and HEAD of the files of one ContentRoot, on a loopback address, over HTTP or,
// given a certificate and its key, HTTPS. One byte range per request is answered with 206; several, or
// one past the end, with 416. ConnectionLimits bound what slow or numerous clients can hold.
//
// Threading: start() binds on the calling thread and runs the accept loop on a thread of its own; requests
// are answered on cpp-httplib's worker threads. The root is immutable and the log sink is called under a
// mutex, so handlers share nothing else. stop() (or the destructor) ends the loop and joins its thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "content_root.h"
#include "limited_server.h"

namespace mb::content {

// A PEM certificate chain and its private key: the server speaks TLS with them.
struct TlsFiles {
  std::string certificateFile;
  std::string keyFile;
};

struct ServerConfig {
  std::string host = "127.0.0.1";
  int port = 8787;  // 0 picks a free port
  ConnectionLimits limits;
  std::optional<TlsFiles> tls;
  // Receives one line per request: method, path, status, body bytes sent. Defaults to stderr.
  std::function<void(std::string_view line)> log;
};

class ContentServer {
 public:
  explicit ContentServer(ContentRoot root, ServerConfig config = {});
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds and starts serving. Returns false, with *error set (when given), when the port cannot be bound
  // or the certificate and key cannot be loaded.
  bool start(std::string* error = nullptr);
  void stop();

  int port() const { return port_; }
  const std::string& host() const { return config_.host; }

 private:
  struct TlsContextFree {
    void operator()(SSL_CTX* context) const;
  };
  void writeLog(std::string_view line);
  void route();

  ContentRoot root_;
  ServerConfig config_;
  std::unique_ptr<SSL_CTX, TlsContextFree> tls_;
  std::string tlsError_;  // why the certificate or key could not be loaded
  std::unique_ptr<LimitedServer> http_;
  std::thread loop_;
  std::atomic<bool> loop_finished_{false};
  std::mutex log_mutex_;
  int port_ = 0;
};

}  // namespace mb::content
