// Keeps every test program's log lines off stderr; tests read them back through the log's tail.
#include <gtest/gtest.h>

#include "platform/store/log.h"

namespace {

class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override { mb::log::setStderrLevel(mb::log::Level::Off); }
};

[[maybe_unused]] ::testing::Environment* const quietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

}  // namespace
