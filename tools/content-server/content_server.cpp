#include "content_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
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

// Answers `body` whole, or the one range the request asks for. The ranges are answered here and then
// dropped from the request, as httplib would cut them out of any reply (an 8 KB header of "0-," ranges
// made 110 MB from a 41 KB file) and misstates a range that runs past the end. The request is httplib's
// own object for this exchange, shared with no one.
void answerFile(const httplib::Request& req, httplib::Response& res, const std::string& body,
                const std::string& type) {
  if (req.ranges.empty()) {
    res.status = 200;
    return res.set_content(body, type);
  }
  const auto size = static_cast<ssize_t>(body.size());
  const size_t count = req.ranges.size();
  auto [first, last] = req.ranges.front();
  const_cast<httplib::Request&>(req).ranges.clear();
  if (first < 0) {  // "-N": the last N bytes
    first = std::max<ssize_t>(0, size - last);
    last = size - 1;
  } else if (last < 0 || last >= size) {
    last = size - 1;
  }
  if (count > 1 || first >= size || first > last) {
    res.set_header("Content-Range", "bytes */" + std::to_string(size));
    return answerText(res, 416, count > 1 ? "one byte range per request\n" : "range not satisfiable\n");
  }
  res.status = 206;
  res.set_header("Content-Range",
                 "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
  res.set_content(body.substr(size_t(first), size_t(last - first + 1)), type);
}

}  // namespace

ContentServer::ContentServer(ContentRoot root, ServerConfig config)
    : root_(std::move(root)),
      config_(std::move(config)),
      guard_(config_.limits),
      http_(std::make_unique<httplib::Server>()) {
  if (!config_.log) config_.log = [](std::string_view line) { std::cerr << line << std::endl; };
  guard_.install(*http_);
  const auto headSeconds = std::chrono::duration_cast<std::chrono::seconds>(config_.limits.headTimeout).count();
  http_->set_read_timeout(std::max<time_t>(1, headSeconds));
  http_->set_keep_alive_timeout(std::max<time_t>(1, headSeconds));
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    guard_.headArrived(req.remote_port);
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // httplib routes HEAD to the GET handlers and leaves the body out, keeping Content-Length.
  http_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Resolved resolved = root_.resolve(req.path);
    if (resolved.status == Resolution::Forbidden) return answerText(res, 403, "forbidden\n");
    if (resolved.status == Resolution::NotFound) return answerText(res, 404, "not found\n");
    std::string body;
    if (!readWhole(resolved.file, body)) return answerText(res, 500, "cannot read file\n");
    answerFile(req, res, body, std::string(contentTypeFor(resolved.file)));
  });
  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    size_t sent = req.method == "HEAD" ? 0 : res.body.size();
    writeLog(req.method + " " + printable(req.path) + " " + std::to_string(res.status) + " " +
             std::to_string(sent));
    guard_.replied(req.remote_port);
  });
}

ContentServer::~ContentServer() { stop(); }

bool ContentServer::start(std::string* error) {
  if (loop_.joinable()) return true;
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
  guard_.setListeningPort(bound);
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
  http_->stop();
  loop_.join();
}

void ContentServer::writeLog(std::string_view line) {
  std::lock_guard<std::mutex> lock(log_mutex_);
  config_.log(line);
}

}  // namespace mb::content
