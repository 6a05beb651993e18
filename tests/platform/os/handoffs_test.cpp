// Hand-offs to the desktop's handlers, with fake xdg-open and xdg-email programs first on PATH: a handler
// that exits 0 took its target, one that exits 1 (or is missing) is a failed hand-off with the target.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/os/os.h"
#include "platform/os/url_opener.h"
#include "support/testing.h"

namespace mb::os {
namespace {

namespace fs = std::filesystem;

// The queue of failed hand-offs is shared by the whole process, so it is drained before and after
// each test; otherwise one test's failure would be counted in the next.
class Handoffs : public ::testing::Test {
 protected:
  void SetUp() override {
    // getenv gives null for an unset variable, and a std::string must not be built from null, so
    // unset becomes empty text.
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    (void)takeFailedHandoffs();
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    (void)takeFailedHandoffs();
  }
  // Puts fake handlers that end with `status` first on PATH.
  void fakeHandlers(int status) {
    for (const char* name : {"xdg-open", "xdg-email"}) {
      const fs::path program = bin_ / name;
      // The temporary stream closes at the end of this statement. The script has to be complete
      // and closed before it is run, since Linux refuses to execute a file still open for writing.
      std::ofstream(program) << "#!/bin/sh\nexit " << status << "\n";
      // A newly written file has no execute bit, and without it the script could not be run.
      fs::permissions(program, fs::perms::owner_all);
    }
    ::setenv("PATH", (bin_.path().string() + ":" + savedPath_).c_str(), 1);
  }
  // The failed hand-offs once every handler ended (real processes: waits up to 10 s of real time).
  static std::vector<FailedHandoff> failures() {
    std::vector<FailedHandoff> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Handlers end at different times, so each pass adds what it took to the list. The body runs
    // at least once, even if no handler is being watched.
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (FailedHandoff& f : takeFailedHandoffs()) all.push_back(std::move(f));
    } while (watchedHandoffs() > 0 && std::chrono::steady_clock::now() < deadline);
    return all;
  }

  testing::TempDir bin_;
  std::string savedPath_;
};

TEST_F(Handoffs, AHandlerThatExitsOneFailsWithItsTarget) {
  fakeHandlers(1);
  // The result tells only that the program started; its exit status of 1 arrives later, through
  // the queue.
  EXPECT_TRUE(openFolder("/home/u/Downloads/Sound").ok()) << "it started";
  EXPECT_TRUE(openUrl("https://memeboard.example/privacy"));
  EXPECT_TRUE(openUrl("mailto:help@memeboard.example?subject=Hi&body=There"));
  share({"/d/Sound/a.wav", "s", "t"}, nullptr);

  std::vector<FailedHandoff> failed = failures();
  ASSERT_EQ(failed.size(), 4u);
  struct Expected {
    HandoffKind kind;
    const char* target;
    const char* reason;
  };
  // For mail the target is the bare address, without the scheme and the query, though xdg-open is
  // still the program that ran. Only the share goes through xdg-email.
  const Expected expected[] = {{HandoffKind::Folder, "/home/u/Downloads/Sound", "xdg-open exited with 1"},
                               {HandoffKind::Page, "https://memeboard.example/privacy", "xdg-open exited with 1"},
                               {HandoffKind::Mail, "help@memeboard.example", "xdg-open exited with 1"},
                               {HandoffKind::Share, "/d/Sound/a.wav", "xdg-email exited with 1"}};
  for (const Expected& e : expected) {
    // The processes may end in any order, so each row is searched for. With four failures and four
    // different rows, each failure matches one row.
    auto found = std::find_if(failed.begin(), failed.end(), [&](const FailedHandoff& f) {
      return f.handoff.kind == e.kind && f.handoff.target == e.target && f.reason == e.reason;
    });
    EXPECT_NE(found, failed.end()) << e.target;
  }
}

TEST_F(Handoffs, AHandlerThatExitsZeroTookItsTarget) {
  fakeHandlers(0);
  EXPECT_TRUE(openFolder("/home/u/Downloads/Sound").ok());
  // failures() first waits for the handler to end, so an empty list reflects its exit status and
  // not a question asked too early.
  EXPECT_TRUE(failures().empty());
}

TEST_F(Handoffs, AMissingHandlerFailsAtOnce) {
  ::setenv("PATH", bin_.path().c_str(), 1);  // an empty folder: no xdg-open anywhere
  EXPECT_FALSE(openUrl("https://memeboard.example/apps?id=com.memeboard.drumpad"));
  // The start itself failed, so the failure is already queued when openUrl returns and no waiting
  // is needed.
  std::vector<FailedHandoff> failed = takeFailedHandoffs();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].handoff.target, "https://memeboard.example/apps?id=com.memeboard.drumpad");
  EXPECT_THAT(failed[0].reason, ::testing::HasSubstr("cannot start xdg-open"));
}

TEST_F(Handoffs, ARecordingLauncherAnswersForTheHandler) {
  useLauncher([](const std::vector<std::string>&) { return store::Status(store::Error{"refused"}); });
  EXPECT_FALSE(openFolder("/x").ok());
  // The launcher is global and TearDown does not reset it, so the refusing one is removed here
  // before later tests run.
  useLauncher({});
  std::vector<FailedHandoff> failed = takeFailedHandoffs();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].reason, "refused");
}

}  // namespace
}  // namespace mb::os
