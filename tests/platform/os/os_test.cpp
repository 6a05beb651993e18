#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/os/os.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::os {
namespace {

using ::testing::ElementsAre;

using Argv = std::vector<std::string>;

class DesktopOs : public ::testing::Test {
 protected:
  void SetUp() override {
    setLauncher([this](const Argv& argv) -> store::Status {
      launched_.push_back(argv);
      if (failLaunch_) return store::Error{"cannot start " + argv[0]};
      return {};
    });
  }
  void TearDown() override {
    setLauncher({});
    setDownloadDirectory({});
    (void)takeFailedHandoffs();  // a refused launch is queued for the user; not this test's business
  }

  std::vector<Argv> launched_;
  bool failLaunch_ = false;
};

TEST_F(DesktopOs, OpensAFolderWithXdgOpenAsOneArgument) {
  EXPECT_TRUE(openFolder("/home/u/Downloads/My Sound; rm -rf ~").ok());
  EXPECT_THAT(launched_, ElementsAre(Argv{"xdg-open", "/home/u/Downloads/My Sound; rm -rf ~"}));
}

TEST_F(DesktopOs, SharesThroughTheMailComposer) {
  std::vector<ShareResult> results;
  share({"/d/Sound/a b.wav", "[ZINGOTAP]", "Good music to the ears"}, [&](ShareResult r) { results.push_back(r); });
  EXPECT_THAT(launched_, ElementsAre(Argv{"xdg-email", "--subject", "[ZINGOTAP]", "--body", "Good music to the ears",
                                          "--attach", "/d/Sound/a b.wav"}));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].result, "Unknown");
  EXPECT_EQ(results[0].target, "xdg-email");
}

TEST_F(DesktopOs, ShareThatCannotStartReportsNotShared) {
  failLaunch_ = true;
  std::vector<ShareResult> results;
  share({"/f.wav", "s", "t"}, [&](ShareResult r) { results.push_back(r); });
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].result, "NotShared");
  EXPECT_EQ(results[0].target, "");
}

TEST_F(DesktopOs, StoragePermissionsAreGranted) {
  EXPECT_FALSE(onPhone());
  EXPECT_TRUE(hasPermission("android.permission.WRITE_EXTERNAL_STORAGE"));
  std::vector<PermissionStatus> answers;
  requestPermissions({"a", "b", "c"}, [&](std::vector<PermissionStatus> got) { answers = got; });
  EXPECT_THAT(answers, ElementsAre(PermissionStatus::Granted, PermissionStatus::Granted, PermissionStatus::Granted));
}

TEST_F(DesktopOs, DownloadDirectoryCanBeSet) {
  testing::TempDir dir;
  setDownloadDirectory(dir.path());
  EXPECT_EQ(downloadDirectory(), dir.path());
}

class PhoneOs : public ::testing::Test {
 protected:
  void SetUp() override { setPhone(&phone_); }
  void TearDown() override { setPhone(nullptr); }
  ScriptedPhoneBridge phone_;
};

TEST_F(PhoneOs, DownloadDirectoryComesFromTheBridge) {
  EXPECT_TRUE(onPhone());
  EXPECT_EQ(downloadDirectory(), std::filesystem::path("/storage/emulated/0/Download"));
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

TEST(OsBackends, AreChosenByTableNameAndARefusedChoiceKeepsTheOneInUse) {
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
