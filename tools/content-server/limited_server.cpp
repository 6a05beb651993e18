#include "limited_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include "connection_stream.h"

namespace mb::content {

LimitedServer::LimitedServer(ConnectionLimits limits, SSL_CTX* tls)
    : limits_(limits), tls_(tls), table_(limits.maxConnections) {
  // Twice the cap: threads of evicted connections may still be on their way out when new ones come.
  new_task_queue = [this] { return new ConnectionPool(2 * limits_.maxConnections); };
  // Only GET and HEAD are served: a request body has no use here, so it is kept small.
  set_payload_max_length(64 * 1024);
}

bool LimitedServer::process_and_close_socket(socket_t sock) {
  const auto id = ConnectionPool::refusing() ? std::nullopt : table_.admit(sock);
  bool served = false;
  if (id) {
    ConnectionStream stream(sock, tls_, limits_, table_, *id);
    for (int left = limits_.requestsPerConnection; left > 0 && stream.awaitRequest(); --left) {
      bool closed = false;
      served = process_request(stream, left == 1, closed, setup_);
      if (!served || closed) break;
    }
    stream.finish();
    table_.remove(*id);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace mb::content
