/*
 * Checks the starting of programs straight from an argument list, with no shell between. The
 * detached form tells only whether the program started; the watched form gives a process id, which
 * endOf polls through exitOf until the end is known.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
  // An empty name is refused like an empty list: neither names a program.
  EXPECT_FALSE(launchDetached({""}).ok());
}

// The end of a program started a moment ago (a real process: waits up to 10 s of real time).
std::optional<std::string> endOf(int pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::optional<std::string> ended;
  // No value means the program still runs, while an empty string means it exited with 0, so the
  // two must not be confused.
  while (!(ended = exitOf(pid)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // After a timeout this holds no value, which equals none of the expected texts, so a hang fails
  // the test.
  return ended;
}

TEST(LaunchWatched, StartsAProgramFoundOnThePathAndHearsItsExit) {
  store::Result<int> started = launchWatched({"true"});
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_EQ(endOf(*started), "");
}

TEST(LaunchWatched, AFailingExitOrASignalIsTold) {
  store::Result<int> failing = launchWatched({"sh", "-c", "exit 3"});
  // The shell replaces $$ with its own process id, so it kills itself.
  store::Result<int> killed = launchWatched({"sh", "-c", "kill -9 $$"});
  ASSERT_TRUE(failing.ok() && killed.ok());
  EXPECT_EQ(endOf(*failing), "exited with 3");
  EXPECT_EQ(endOf(*killed), "was killed by signal 9");
}

TEST(LaunchWatched, MissingProgramOrEmptyListIsAnError) {
  EXPECT_FALSE(launchWatched({"memeboard-no-such-program"}).ok());
  EXPECT_FALSE(launchWatched({}).ok());
}

}  // namespace
}  // namespace mb::os
