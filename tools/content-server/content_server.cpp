#include "content_server.h"

#include <httplib.h>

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

}  // namespace

ContentServer::ContentServer(ContentRoot root, ServerConfig config)
    : root_(std::move(root)), config_(std::move(config)), http_(std::make_unique<httplib::Server>()) {
  if (!config_.log) config_.log = [](std::string_view line) { std::cerr << line << std::endl; };

  // httplib routes HEAD to the GET handlers and leaves the body out, keeping Content-Length.
  http_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Resolved resolved = root_.resolve(req.path);
    if (resolved.status == Resolution::Forbidden) return answerText(res, 403, "forbidden\n");
    if (resolved.status == Resolution::NotFound) return answerText(res, 404, "not found\n");
    std::string body;
    if (!readWhole(resolved.file, body)) return answerText(res, 500, "cannot read file\n");
    res.status = 200;
    res.set_content(body, std::string(contentTypeFor(resolved.file)));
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
  http_->stop();
  loop_.join();
}

void ContentServer::writeLog(std::string_view line) {
  std::lock_guard<std::mutex> lock(log_mutex_);
  config_.log(line);
}

}  // namespace mb::content
