/*
 * Runs loopback servers on a background thread and, for HTTPS, makes the certificates they need
 * with outside commands. The public constructors hand a prepared httplib server to the private
 * HttpServer constructor, which registers the routes, binds, and then starts the thread.
 * HttpsServer wraps an HttpServer, so it shuts down through the same stop and join.
 */
#include "support/http_server.h"

#include <cstdlib>
#include <stdexcept>

namespace mb::testing {

namespace {

// The address goes into subjectAltName as an IP entry because clients match an IP host against
// that, and -nodes leaves the key without a pass phrase so the server can load it unattended.
void makeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key) {
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
      key.string() + "' -out '" + certificate.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
}

}  // namespace

LocalAuthority::LocalAuthority(const std::filesystem::path& dir)
    : authority(dir / "ca.pem"), certificate(dir / "server.pem"), key(dir / "server-key.pem") {
  const std::string command = "'" + (sourceDir() / "tools" / "make-local-certs").string() + "' '" + dir.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("tools/make-local-certs failed");
}

HttpServer::HttpServer(const Routes& routes) : HttpServer(std::make_unique<httplib::Server>(), "http", routes) {}

HttpServer::HttpServer(std::unique_ptr<httplib::Server> server, std::string scheme, const Routes& routes)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
  // The checks that throw come before the thread starts: a throwing constructor skips the
  // destructor, and destroying a joinable std::thread ends the program.
  if (!server_->is_valid()) throw std::runtime_error("test server could not be set up");
  routes(*server_);
  // Binding also listens, so clients may connect as soon as the port is known.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server found no free port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() is ignored until the accept loop runs, so the destructor must not come before it.
  while (!server_->is_running()) std::this_thread::yield();
}

HttpServer::~HttpServer() {
  // stop() makes listen_after_bind return; joining first would wait forever.
  server_->stop();
  thread_.join();
}

std::string HttpServer::url(const std::string& path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

HttpsServer::HttpsServer(const Routes& routes) : certificate_(dir_ / "cert.pem"), key_(dir_ / "key.pem") {
  makeSelfSignedCertificate(certificate_, key_);
  auto server = std::make_unique<httplib::SSLServer>(certificate_.c_str(), key_.c_str());
  // This constructor is private and open to HttpsServer as a friend, so std::make_unique could not
  // call it.
  server_.reset(new HttpServer(std::move(server), "https", routes));
}

HttpsServer::HttpsServer(const Routes& routes, const LocalAuthority& signer) : certificate_(signer.certificate) {
  auto server = std::make_unique<httplib::SSLServer>(signer.certificate.c_str(), signer.key.c_str());
  server_.reset(new HttpServer(std::move(server), "https", routes));
}

}  // namespace mb::testing
