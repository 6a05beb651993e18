#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/os/desktop/launch.h"

namespace mb::os {
namespace {

using ::testing::HasSubstr;

TEST(LaunchDetached, StartsAProgramFoundOnThePath) {
  store::Status started = launchDetached({"true"});
  EXPECT_TRUE(started.ok()) << started.error();
}

TEST(LaunchDetached, MissingProgramIsAnError) {
  store::Status started = launchDetached({"memeboard-no-such-program", "x"});
  ASSERT_FALSE(started.ok());
  EXPECT_THAT(started.error(), HasSubstr("memeboard-no-such-program"));
  EXPECT_THAT(started.error(), HasSubstr("No such file or directory"));
}

// Through a shell "true; true" would run; as one argv[0] it names no program.
TEST(LaunchDetached, NoShellInterpretsTheArguments) { EXPECT_FALSE(launchDetached({"true; true"}).ok()); }

TEST(LaunchDetached, EmptyArgumentListIsAnError) {
  EXPECT_FALSE(launchDetached({}).ok());
  EXPECT_FALSE(launchDetached({""}).ok());
}

}  // namespace
}  // namespace mb::os
