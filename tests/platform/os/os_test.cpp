/*
 * Checks the app's operating system calls against several backends: the desktop with a recording
 * launcher, the phone over a scripted bridge, a bare one and the headless one. The backend is
 * state of the whole process. useBackend installs one over whatever selectBackend chose, and
 * taking it away uncovers the choice again. Tests therefore remove what they install and go back
 * to the desktop, which the last test expects to find as the default.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/os/desktop/desktop_backend.h"
#include "platform/os/fake/scripted_notifications.h"
#include "platform/os/notifications.h"
#include "platform/os/os.h"
#include "platform/os/phone/phone_backend.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::os {
namespace {

using ::testing::ElementsAre;

using Argv = std::vector<std::string>;

// The launcher is replaced by one that records each argument list, so these tests start no real
// program.
class DesktopOs : public ::testing::Test {
 protected:
  void SetUp() override {
    useLauncher([this](const Argv& argv) -> store::Status {
      // Recorded before the refusal, so refused launches are in the list too.
      launched_.push_back(argv);
      if (failLaunch_) return store::Error{"cannot start " + argv[0]};
      return {};
    });
  }
  void TearDown() override {
    // The launcher holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed.
    useLauncher({});
    useDownloadDirectory({});
    (void)takeFailedHandoffs();  // a refused launch is queued for the user; not this test's business
  }

  std::vector<Argv> launched_;
  bool failLaunch_ = false;
};

TEST_F(DesktopOs, OpensAFolderWithXdgOpenAsOneArgument) {
  EXPECT_TRUE(openFolder("/home/u/Downloads/My Sound; rm -rf ~").ok());
  // The space, the semicolon and the tilde stay inside one argument, as they would not if a shell
  // read the line.
  EXPECT_THAT(launched_, ElementsAre(Argv{"xdg-open", "/home/u/Downloads/My Sound; rm -rf ~"}));
}

TEST_F(DesktopOs, SharesThroughTheMailComposer) {
  std::vector<ShareResult> results;
  share({"/d/Sound/a b.wav", "[ZINGOTAP]", "Good music to the ears"}, [&](ShareResult r) { results.push_back(r); });
  EXPECT_THAT(launched_, ElementsAre(Argv{"xdg-email", "--subject", "[ZINGOTAP]", "--body", "Good music to the ears",
                                          "--attach", "/d/Sound/a b.wav"}));
  ASSERT_EQ(results.size(), 1u);
  // A started mail composer does not tell whether the message was sent, so the result is neither
  // success nor failure and the program stands as the target.
  EXPECT_EQ(results[0].result, "Unknown");
  EXPECT_EQ(results[0].target, "xdg-email");
}

TEST_F(DesktopOs, ShareThatCannotStartReportsNotShared) {
  failLaunch_ = true;
  std::vector<ShareResult> results;
  share({"/f.wav", "s", "t"}, [&](ShareResult r) { results.push_back(r); });
  // A refused launch still calls back, exactly once, so a caller waiting for the answer is not
  // left hanging.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].result, "NotShared");
  EXPECT_EQ(results[0].target, "");
}

TEST_F(DesktopOs, StoragePermissionsAreGranted) {
  EXPECT_FALSE(onPhone());
  EXPECT_TRUE(hasPermission("android.permission.WRITE_EXTERNAL_STORAGE"));
  std::vector<PermissionStatus> answers;
  requestPermissions({"a", "b", "c"}, [&](std::vector<PermissionStatus> got) { answers = got; });
  // The callback has run by the time requestPermissions returns, with one answer for each name
  // asked, even for made-up names.
  EXPECT_THAT(answers, ElementsAre(PermissionStatus::Granted, PermissionStatus::Granted, PermissionStatus::Granted));
}

TEST_F(DesktopOs, DownloadDirectoryCanBeSet) {
  testing::TempDir dir;
  useDownloadDirectory(dir.path());
  EXPECT_EQ(downloadDirectory(), dir.path());
}

NotificationChannel channel(const std::string& id) {
  NotificationChannel c;
  c.id = id;
  return c;
}

Notification reminder(const std::string& title) {
  Notification n;
  n.title = title;
  return n;
}

// The phone backend in use as the app's service scope installs it.
class PhoneOs : public ::testing::Test {
 protected:
  void SetUp() override { useBackend(backend_.get()); }
  // The installed backend is a plain pointer to one this fixture owns, so it is taken away before
  // backend_ is destroyed.
  void TearDown() override { useBackend(nullptr); }
  ScriptedPhoneBridge phone_;
  // Members are built in order of declaration and destroyed in reverse, so the bridge must be
  // declared above the backend made from it.
  std::unique_ptr<Backend> backend_ = makePhoneBackend(phone_);
};

TEST_F(PhoneOs, DownloadDirectoryComesFromTheBridge) {
  EXPECT_TRUE(onPhone());
  EXPECT_EQ(downloadDirectory(), std::filesystem::path("/storage/emulated/0/Download"));
  // With no download folder from the bridge, the app's own data folder is used instead.
  phone_.downloads.reset();
  EXPECT_EQ(downloadDirectory(), store::files::dataDir());
}

TEST_F(PhoneOs, ForwardsShareVibrationAndPermissions) {
  std::vector<ShareResult> results;
  share({"/f.wav", "s", "t"}, [&](ShareResult r) { results.push_back(r); });
  ASSERT_EQ(phone_.shares.size(), 1u);
  EXPECT_EQ(phone_.shares[0].file, "/f.wav");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].target, "com.example.chat");

  vibrate(100);
  EXPECT_THAT(phone_.vibrations, ElementsAre(100));

  // Asking now grants nothing new, so only the preset "b" is granted. The answers come in the
  // order of the names asked: "a" denied, "b" granted.
  phone_.grantWhenAsked = false;
  phone_.granted = {"b"};
  EXPECT_FALSE(hasPermission("a"));
  std::vector<PermissionStatus> answers;
  requestPermissions({"a", "b"}, [&](std::vector<PermissionStatus> got) { answers = got; });
  EXPECT_THAT(answers, ElementsAre(PermissionStatus::Denied, PermissionStatus::Granted));
}

TEST_F(PhoneOs, FoldersDoNotOpenThroughTheDesktopHandler) {
  EXPECT_FALSE(openFolder("/storage/emulated/0/Download/Sound").ok());
}

TEST_F(PhoneOs, RemindersGoToTheNotificationCenterThroughTheBridge) {
  phone_.notificationCenter.permissionStatus = NotificationPermission::Denied;
  EXPECT_EQ(notifications().permission(), NotificationPermission::Denied);
  notifications().registerChannel(channel("channel_id"));
  // The send goes through although the permission is Denied: the status is reported to the caller
  // but does not hold back the call here.
  EXPECT_EQ(notifications().send(reminder("t"), "channel_id"), 1);
  notifications().cancelAllScheduled();
  EXPECT_THAT(phone_.notificationCenter.calls, ElementsAre("channel", "send", "cancel-scheduled"));
}

TEST(OsBackends, AnInstalledBackendServesInPlaceOfTheChosenOneUntilItIsTakenAway) {
  ScriptedPhoneBridge bridge;
  std::unique_ptr<Backend> phoneBackend = makePhoneBackend(bridge);
  // useBackend returns the backend installed before, which is null here as none was; the later
  // call with null returns this one.
  EXPECT_EQ(useBackend(phoneBackend.get()), nullptr);
  EXPECT_EQ(backendName(), "phone");
  EXPECT_EQ(phone(), &bridge);
  // The choice succeeds but stays covered by the installed backend, and shows only once that one
  // is removed.
  ASSERT_TRUE(selectBackend("desktop").ok());
  EXPECT_EQ(phone(), &bridge) << "the installed one still serves";
  EXPECT_EQ(useBackend(nullptr), phoneBackend.get());
  EXPECT_EQ(backendName(), "desktop");
  EXPECT_EQ(phone(), nullptr);
}

// A platform with nothing but the required calls.
struct BareBackend : Backend {
  std::string_view name() const override { return "bare"; }
  std::filesystem::path downloadDirectory() override { return {}; }
  store::Status openFolder(const std::filesystem::path&) override { return {}; }
  store::Status openUrl(const std::string&) override { return {}; }
  void share(const ShareRequest&, std::function<void(ShareResult)>) override {}
};

TEST(OsBackends, RemindersGoToTheSchedulerOfTheBackendInUse) {
  ScriptedNotifications scripted;
  // The desktop backend is given a scripted scheduler, so its reminders are recorded instead of
  // reaching the real one.
  std::unique_ptr<Backend> desktop = makeDesktopBackend(&scripted);
  useBackend(desktop.get());
  notifications().registerChannel(channel("channel_id"));
  EXPECT_EQ(notifications().send(reminder("t"), "channel_id"), 1);
  useBackend(nullptr);
  EXPECT_THAT(scripted.calls, ElementsAre("channel", "send"));

  BareBackend bare;
  useBackend(&bare);
  // An id of 0 means that nothing was scheduled; real ids start at 1.
  EXPECT_EQ(notifications().send(reminder("t"), "channel_id"), 0) << "a platform without a scheduler schedules nothing";
  EXPECT_EQ(notifications().permission(), NotificationPermission::Allowed);
  useBackend(nullptr);

  ASSERT_TRUE(selectBackend("headless").ok());
  EXPECT_EQ(backendName(), "headless");
  EXPECT_GT(notifications().send(reminder("t"), "channel_id"), 0) << "logged, not scheduled";
  EXPECT_EQ(scripted.calls.size(), 2u) << "the scripted scheduler saw only its own calls";
  // A choice outlasts the test that made it, so the desktop is chosen again for the tests that
  // follow.
  ASSERT_TRUE(selectBackend("desktop").ok());
}

TEST(OsBackends, AreChosenByTableNameAndARefusedChoiceKeepsTheOneInUse) {
  // Holds only while the tests run before this one leave the desktop chosen and nothing installed.
  EXPECT_EQ(backendName(), "desktop") << "the default";
  struct Case {
    std::string_view name;
    PhoneBridge* bridge;
    std::string error;
  };
  ScriptedPhoneBridge bridge;
  const Case cases[] = {
      {"phone", nullptr, "the phone os backend needs a phone bridge"},
      {"ios", &bridge, "unknown os backend: ios"},
  };
  // The first row is a known name without the bridge it needs, the second an unknown name with a
  // bridge. Both must leave the desktop in use and no phone bridge behind.
  for (const Case& c : cases) {
    store::Status chosen = selectBackend(c.name, c.bridge);
    ASSERT_FALSE(chosen.ok()) << c.name;
    EXPECT_EQ(chosen.error(), c.error);
    EXPECT_EQ(backendName(), "desktop");
    EXPECT_EQ(phone(), nullptr);
  }
  ASSERT_TRUE(selectBackend("phone", &bridge).ok());
  EXPECT_EQ(backendName(), "phone");
  EXPECT_EQ(phone(), &bridge);
  EXPECT_TRUE(canVibrate());
  ASSERT_TRUE(selectBackend("desktop").ok());
  EXPECT_EQ(phone(), nullptr);
  EXPECT_FALSE(canVibrate());
}

}  // namespace
}  // namespace mb::os
