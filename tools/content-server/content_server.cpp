#include "content_server.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <charconv>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

namespace mb::content {
namespace {

bool readWhole(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(buffer).str();
  return true;
}

void answerText(httplib::Response& res, int status, const char* text) {
  res.status = status;
  res.set_content(text, "text/plain; charset=utf-8");
}

// Request paths are percent-decoded, so they may hold control characters; keep them out of the log.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

std::optional<long long> wholeNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// The bytes [first, last] of a body of `size` bytes that "bytes=A-B", "bytes=A-" or "bytes=-N" asks for;
// nothing for several ranges or one that misses the body.
std::optional<std::pair<long long, long long>> singleRange(std::string_view header, long long size) {
  constexpr std::string_view kUnit = "bytes=";
  if (header.substr(0, kUnit.size()) != kUnit) return std::nullopt;
  const std::string_view spec = header.substr(kUnit.size());
  const size_t dash = spec.find('-');
  if (spec.find(',') != std::string_view::npos || dash == std::string_view::npos) return std::nullopt;
  const auto first = wholeNumber(spec.substr(0, dash));
  const auto last = wholeNumber(spec.substr(dash + 1));
  if (!first) {  // "-N": the last N bytes
    if (!last || *last == 0 || size == 0) return std::nullopt;
    return std::pair(std::max(0LL, size - *last), size - 1);
  }
  if (*first >= size || (last && *last < *first)) return std::nullopt;
  return std::pair(*first, last ? std::min(*last, size - 1) : size - 1);
}

// Answers `body` whole, or the one byte range the request asks for. httplib's own range support is off
// (see route()): it answered every range of a header of thousands, 110 MB from a 41 KB file.
void answerFile(const httplib::Request& req, httplib::Response& res, std::string body, const std::string& type) {
  if (!req.has_header("Range")) {
    res.status = 200;
    return res.set_content(std::move(body), type);
  }
  const auto size = static_cast<long long>(body.size());
  const auto range = singleRange(req.get_header_value("Range"), size);
  if (!range) {
    res.set_header("Content-Range", "bytes */" + std::to_string(size));
    return answerText(res, 416, "one satisfiable byte range per request\n");
  }
  const auto [first, last] = *range;
  res.status = 206;
  res.set_header("Content-Range",
                 "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
  res.set_content(body.substr(size_t(first), size_t(last - first + 1)), type);
}

std::string tlsErrorText(const std::string& what) {
  char text[256] = {};
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return what + ": " + text;
}

}  // namespace

void ContentServer::TlsContextFree::operator()(SSL_CTX* context) const { SSL_CTX_free(context); }

ContentServer::ContentServer(ContentRoot root, ServerConfig config) : root_(std::move(root)), config_(std::move(config)) {
  if (!config_.log) config_.log = [](std::string_view line) { std::cerr << line << std::endl; };
  if (config_.tls) {
    tls_.reset(SSL_CTX_new(TLS_server_method()));
    if (!tls_) {
      tlsError_ = tlsErrorText("cannot make a TLS context");
    } else if (SSL_CTX_use_certificate_chain_file(tls_.get(), config_.tls->certificateFile.c_str()) != 1) {
      tlsError_ = tlsErrorText("cannot load the certificate " + config_.tls->certificateFile);
    } else if (SSL_CTX_use_PrivateKey_file(tls_.get(), config_.tls->keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
               SSL_CTX_check_private_key(tls_.get()) != 1) {
      tlsError_ = tlsErrorText("cannot load the key " + config_.tls->keyFile);
    } else {
      SSL_CTX_set_min_proto_version(tls_.get(), TLS1_2_VERSION);
    }
  }
  http_ = std::make_unique<LimitedServer>(config_.limits, tls_.get());
  route();
}

void ContentServer::route() {
  // Ranges are answered by answerFile(); left in the request, httplib would cut them out of the reply again.
  http_->setRequestSetup([](httplib::Request& req) { req.ranges.clear(); });
  // httplib routes HEAD to the GET handlers and leaves the body out, keeping Content-Length.
  http_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Resolved resolved = root_.resolve(req.path);
    if (resolved.status == Resolution::Forbidden) return answerText(res, 403, "forbidden\n");
    if (resolved.status == Resolution::NotFound) return answerText(res, 404, "not found\n");
    std::string body;
    if (!readWhole(resolved.file, body)) return answerText(res, 500, "cannot read file\n");
    answerFile(req, res, std::move(body), std::string(contentTypeFor(resolved.file)));
  });
  // httplib refuses a Range header it cannot parse ("bytes=20-10") before any route runs: say the length.
  http_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (res.status != 416 || res.has_header("Content-Range")) return;
    Resolved resolved = root_.resolve(req.path);
    std::error_code ec;
    const auto size = resolved.status == Resolution::File ? std::filesystem::file_size(resolved.file, ec) : 0;
    if (resolved.status == Resolution::File && !ec) res.set_header("Content-Range", "bytes */" + std::to_string(size));
  });
  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    size_t sent = req.method == "HEAD" ? 0 : res.body.size();
    writeLog(req.method + " " + printable(req.path) + " " + std::to_string(res.status) + " " +
             std::to_string(sent));
  });
}

ContentServer::~ContentServer() { stop(); }

bool ContentServer::start(std::string* error) {
  if (loop_.joinable()) return true;
  if (!tlsError_.empty() || (config_.tls && !tls_)) {
    if (error) *error = tlsError_;
    return false;
  }
  // OpenSSL writes to the socket itself, and a client gone mid-reply must not end the process.
  if (tls_) std::signal(SIGPIPE, SIG_IGN);
  int bound = -1;
  if (config_.port == 0)
    bound = http_->bind_to_any_port(config_.host);
  else if (http_->bind_to_port(config_.host, config_.port))
    bound = config_.port;
  if (bound <= 0) {
    if (error) *error = "cannot listen on " + config_.host + ":" + std::to_string(config_.port);
    return false;
  }
  port_ = bound;
  loop_finished_ = false;
  loop_ = std::thread([this] {
    http_->listen_after_bind();
    loop_finished_ = true;
  });
  // httplib ignores stop() until its loop runs; waiting here means a stop() right after start() is not lost.
  while (!http_->is_running() && !loop_finished_) std::this_thread::yield();
  return true;
}

void ContentServer::stop() {
  if (!loop_.joinable()) return;
  http_->closeConnections();
  http_->stop();
  loop_.join();
}

void ContentServer::writeLog(std::string_view line) {
  std::lock_guard<std::mutex> lock(log_mutex_);
  config_.log(line);
}

}  // namespace mb::content
