/*
 * Sends each accepted line to stderr if its level is high enough, to the log file if one is open,
 * and to a bounded in-memory tail. One mutex is held across all three, so concurrent lines do not
 * interleave and their order agrees. A running count of lines gives each a lasting index, which
 * lets a reader poll for new ones after old ones have left the tail.
 */
#include "platform/store/log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>

namespace mb::log {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  Level stderrLevel = Level::Info;
  std::deque<std::string> tail;
  std::size_t written = 0;  // lines ever written; the tail holds the last of them
};

// Built on first use, so logging also works from the initialisers of other static objects.
LogState& state() {
  static LogState s;
  return s;
}

const char* tagOf(Level level) {
  switch (level) {
    case Level::Info: return "[info] ";
    case Level::Warning: return "[warning] ";
    case Level::Error: return "[error] ";
    case Level::Off: break;
  }
  return "";
}

// "2024-05-01 13:02:07.123 " in local time.
std::string timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[40];
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + n, sizeof text - n, ".%03d ", static_cast<int>(millis));
  return text;
}

}  // namespace

void write(Level level, std::string_view text) {
  if (level == Level::Off) return;
  std::string line = tagOf(level);
  line.append(text);

  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Off ranks above the other levels, so as a threshold it silences stderr.
  if (level >= s.stderrLevel) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    // Flushed per line so a crash keeps everything logged before it.
    std::string stamped = timestamp() + line + "\n";
    std::fwrite(stamped.data(), 1, stamped.size(), s.file);
    std::fflush(s.file);
  }
  s.tail.push_back(std::move(line));
  if (s.tail.size() > kTailLines) s.tail.pop_front();
  ++s.written;
}

void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

store::Status openFile(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "ae");
  if (!file) {
    // Saved at once, because building the message may change errno.
    int code = errno;
    return store::Error{"cannot open log file " + path.string() + ": " +
                        std::error_code(code, std::generic_category()).message()};
  }
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // The old file is closed only after the new one has opened, so a failed open leaves logging
  // where it was.
  if (s.file) std::fclose(s.file);
  s.file = file;
  return {};
}

void closeFile() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void setStderrLevel(Level minimum) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = minimum;
}

std::size_t lineCount() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.written;
}

std::vector<std::string> linesSince(std::size_t index) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Index of the oldest line kept. After 5000 lines the tail holds 4096, so first is 904: index
  // 1000 starts at offset 96, while index 10 starts at 0 and skips the lines already dropped.
  std::size_t first = s.written - s.tail.size();
  std::size_t from = index > first ? index - first : 0;
  if (from >= s.tail.size()) return {};
  return {s.tail.begin() + static_cast<std::ptrdiff_t>(from), s.tail.end()};
}

}  // namespace mb::log
