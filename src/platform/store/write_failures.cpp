/*
 * Holds one process-wide reporter, made empty on first use; installing another hands back the old
 * one, and reporting through an empty one does nothing.
 */
#include "platform/store/write_failures.h"

#include <utility>

namespace mb::store {

namespace {
WriteFailureReporter& reporter() {
  static WriteFailureReporter installed;
  return installed;
}
}  // namespace

WriteFailureReporter useWriteFailureReporter(WriteFailureReporter report) {
  return std::exchange(reporter(), std::move(report));
}

void reportWriteFailure(const std::string& error) {
  if (reporter()) reporter()(error);
}

}  // namespace mb::store
