// httplib's server with each connection served by our own loop: a ConnectionStream (plain or TLS) under
// the ConnectionLimits, instead of httplib's, which bounds each read but not a whole request, and queues
// new clients behind slow ones in a fixed pool.
//
// Threading: configure before listening. closeConnections() may be called from any thread; it ends every
// connection at once and refuses new ones (the server is stopping).
#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <functional>

#include "connection_limits.h"

namespace mb::content {

class LimitedServer : public httplib::Server {
 public:
  // tls: the context for TLS connections, owned by the caller; null serves plain HTTP.
  LimitedServer(ConnectionLimits limits, SSL_CTX* tls);

  // Runs on each request once its head is read, before it is routed.
  void setRequestSetup(std::function<void(httplib::Request&)> setup) { setup_ = std::move(setup); }
  void closeConnections() { table_.closeAll(); }

 private:
  bool process_and_close_socket(socket_t sock) override;

  const ConnectionLimits limits_;
  SSL_CTX* const tls_;
  ConnectionTable table_;
  std::function<void(httplib::Request&)> setup_;
};

}  // namespace mb::content
