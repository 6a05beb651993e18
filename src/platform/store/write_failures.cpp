#include "platform/store/write_failures.h"

namespace mb::store {

namespace {
std::function<void(const std::string&)>& reporter() {
  static std::function<void(const std::string&)> installed;
  return installed;
}
}  // namespace

void setWriteFailureReporter(std::function<void(const std::string& error)> report) { reporter() = std::move(report); }

void reportWriteFailure(const std::string& error) {
  if (reporter()) reporter()(error);
}

}  // namespace mb::store
