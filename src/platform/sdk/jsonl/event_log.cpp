/*
 * Appends redacted, timestamped JSON lines to a file that is opened by the first append. Each
 * append builds the whole line first, then opens the file if needed, rotates it if the line would
 * not fit, writes and flushes. The running size starts from what the file already holds, so the
 * limit spans restarts.
 */
#include "platform/sdk/jsonl/event_log.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/settings.h"

namespace mb::sdk {

namespace {

std::string utcNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

// The name is tested before the value is entered, so an object or array under a secret name is
// replaced whole.
store::Json redactSecrets(const store::Json& value) {
  if (value.isArray()) {
    auto out = store::Json::array();
    for (const auto& element : value) out.push_back(redactSecrets(element));
    return out;
  }
  if (!value.isObject()) return value;
  auto out = store::Json::object();
  for (const auto& key : value.keys())
    out.set(key, store::isSecretKey(key) ? store::Json("[redacted]") : redactSecrets(value[key]));
  return out;
}

EventLog::EventLog(std::filesystem::path file, std::size_t limitBytes) : file_(std::move(file)), limit_(limitBytes) {}

bool EventLog::open() {
  if (out_.is_open()) return true;
  // After one failed open, later appends give up here, which keeps the warning to a single line.
  if (failed_) return false;
  std::error_code ec;
  size_ = std::filesystem::exists(file_, ec) ? std::filesystem::file_size(file_, ec) : 0;
  // file_size returns the largest possible value on error, which would force a rotation at once.
  if (ec) size_ = 0;
  if (auto st = store::files::createDirectories(file_.parent_path()); st) out_.open(file_, std::ios::app | std::ios::binary);
  if (!out_) {
    failed_ = true;
    log::warning("event log " + file_.string() + " cannot be written; its events are dropped");
    return false;
  }
  return true;
}

void EventLog::rotateIfNeeded(std::size_t nextLine) {
  // An empty file is never rotated, so a line longer than the limit is still written whole. With a
  // limit of 1000 and 950 bytes held, a 50-byte line stays and a 51-byte one rotates.
  if (size_ == 0 || size_ + nextLine <= limit_) return;
  out_.close();
  std::error_code ec;
  std::filesystem::rename(file_, file_.string() + ".1", ec);
  if (ec) std::filesystem::remove(file_, ec);
  size_ = 0;
  out_.open(file_, std::ios::trunc | std::ios::binary);
}

void EventLog::append(const store::Json& record) {
  auto line = store::Json::object();
  line.set("time", utcNow());
  auto clean = redactSecrets(record);
  for (const auto& key : clean.keys()) line.set(key, clean[key]);
  std::string text = line.dump() + "\n";
  if (!open()) return;
  rotateIfNeeded(text.size());
  out_ << text;
  out_.flush();
  size_ += text.size();
}

}  // namespace mb::sdk
