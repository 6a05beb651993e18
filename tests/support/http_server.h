// Loopback HTTP and HTTPS servers for tests, on cpp-httplib.
//
// Threading: the routes are registered in the constructor, before the server accepts anything. Handlers run on
// the server's own threads, so state they share with the test needs a lock or an atomic. The destructor stops
// the server and waits for running handlers, so a handler that blocks must be released before then.
// Failures to set up (no free port, openssl missing) throw std::runtime_error, which fails the test.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "support/testing.h"

namespace mb::testing {

using Routes = std::function<void(httplib::Server&)>;

// Plain HTTP on 127.0.0.1, on a free port.
class HttpServer {
 public:
  explicit HttpServer(const Routes& routes);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path

 private:
  friend class HttpsServer;
  HttpServer(std::unique_ptr<httplib::Server> server, std::string scheme, const Routes& routes);

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = -1;
  std::thread thread_;
};

// A local certificate authority and a certificate it signs for "127.0.0.1" and "localhost", made in `dir`
// by tools/make-local-certs (as scripts/run makes them): ca.pem, server.pem and server-key.pem.
struct LocalAuthority {
  explicit LocalAuthority(const std::filesystem::path& dir);
  std::filesystem::path authority, certificate, key;
};

// HTTPS on 127.0.0.1 with a self-signed certificate for "127.0.0.1" and "localhost", made with the openssl
// command in a temp folder (clients refuse it unless they trust certificateFile()), or with the
// certificate of a LocalAuthority.
class HttpsServer {
 public:
  explicit HttpsServer(const Routes& routes);
  HttpsServer(const Routes& routes, const LocalAuthority& signer);

  int port() const { return server_->port(); }
  std::string url(const std::string& path) const { return server_->url(path); }
  const std::filesystem::path& certificateFile() const { return certificate_; }

 private:
  TempDir dir_;
  std::filesystem::path certificate_;
  std::filesystem::path key_;
  std::unique_ptr<HttpServer> server_;
};

}  // namespace mb::testing
