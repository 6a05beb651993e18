/*
 * Checks that a program run from an argument list gives back its printed output, or an error when
 * it cannot start or exits with a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/os/desktop/run_command.h"

namespace mb::os {
namespace {

using ::testing::HasSubstr;

TEST(RunAndRead, ReturnsWhatTheProgramPrinted) {
  // The space and the single quotes must come back unchanged; a shell would have removed the
  // quotes.
  store::Result<std::string> printed = runAndRead({"printf", "%s|%s", "one two", "'three'"});
  ASSERT_TRUE(printed.ok()) << printed.error();
  EXPECT_EQ(*printed, "one two|'three'");
}

TEST(RunAndRead, FailingProgramIsAnErrorWithItsFirstErrorLine) {
  store::Result<std::string> printed = runAndRead({"ls", "/memeboard-no-such-folder"});
  ASSERT_FALSE(printed.ok());
  // The exit number is left open because it differs between implementations of ls.
  EXPECT_THAT(printed.error(), HasSubstr("ls exited with"));
  EXPECT_THAT(printed.error(), HasSubstr("memeboard-no-such-folder"));
}

TEST(RunAndRead, MissingProgramAndEmptyListAreErrors) {
  EXPECT_FALSE(runAndRead({"memeboard-no-such-program"}).ok());
  EXPECT_FALSE(runAndRead({}).ok());
  // Through a shell this would run two programs; as argv[0] it names none.
  EXPECT_FALSE(runAndRead({"true; true"}).ok());
}

}  // namespace
}  // namespace mb::os
