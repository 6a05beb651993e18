// A JSON-lines log file: one JSON object per line, each stamped with the UTC time. When a line would
// take the file past its size limit, the file is renamed to "<name>.1" (replacing an older one) and a
// new file begins, so a log never holds more than about twice the limit on disk. Values whose names
// look secret (store::isSecretKey) are written as "[redacted]".
//
// Threading: one thread at a time (the main thread in the app).
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>

#include "platform/store/json.h"

namespace mb::sdk {

class EventLog {
 public:
  static constexpr std::size_t kDefaultLimitBytes = 1 << 20;

  explicit EventLog(std::filesystem::path file, std::size_t limitBytes = kDefaultLimitBytes);

  // Appends `record` (an object) with a "time" member in front. A write failure is logged once.
  void append(const store::Json& record);
  const std::filesystem::path& file() const { return file_; }

 private:
  void rotateIfNeeded(std::size_t nextLine);
  bool open();

  std::filesystem::path file_;
  std::size_t limit_;
  std::size_t size_ = 0;
  std::ofstream out_;
  bool failed_ = false;
};

// A copy of a JSON object whose secret-looking members are "[redacted]", at any depth.
store::Json redactSecrets(const store::Json& value);

}  // namespace mb::sdk
