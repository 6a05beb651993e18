/*
 * Checks how the sound folders are opened, on the desktop and on a phone. The desktop tests swap
 * the program launcher for a recorder and compare the command line it receives. The phone tests
 * install a scripted bridge that records activity starts and opened addresses, and accepts only
 * what a test tells it to. Together they pin the order of the phone's fallbacks: file managers by
 * name, then the documents provider, then a fixed address, and last the store page. An accepted
 * step ends the search.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/installed.h"
#include "platform/os/os.h"
#include "platform/os/phone/scripted_bridge.h"
#include "playback/sound_world.h"
#include "storage/save_sound_optimize.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Argv = std::vector<std::string>;

// No program is started here: the launcher notes its arguments and reports success.
class DesktopFolders : public ::testing::Test {
 protected:
  testing::SoundFolders env_;
  std::vector<Argv> launched_;
  // Declared after launched_, because the lambda writes to that vector: the scope is torn down
  // first and the vector outlives it.
  core::ServiceScope recordedLaunches_{core::servicesWith({.launcher = [this](const Argv& argv) -> store::Status {
    launched_.push_back(argv);
    return {};
  }})};
};

TEST_F(DesktopFolders, SoundFolderIsCreatedAndOpenedWithTheDefaultHandler) {
  SaveSoundOptimize::OpenSoundFolder();
  const std::string folder = (env_.downloads() / "Sound").string();
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_THAT(launched_, ElementsAre(Argv{"xdg-open", folder}));
  EXPECT_TRUE(env_.logged("Đường dẫn thư mục Sound: " + folder));
}

// "Downloaded Sounds": the cache of fetched sounds, made when nothing was fetched yet; never the data
// folder with the store and the logs.
TEST_F(DesktopFolders, DownloadedSoundsOpensTheCacheOfFetchedSounds) {
  // With the whole data folder gone, the call has to create the cache together with its parent.
  fs::remove_all(env_.dataDir());
  SaveSoundOptimize::OpenFolderByURL();
  const std::string cache = (env_.dataDir() / "Sound").string();
  EXPECT_TRUE(fs::is_directory(cache));
  EXPECT_THAT(launched_, ElementsAre(Argv{"xdg-open", cache}));
  EXPECT_TRUE(env_.logged("Đường dẫn thư mục Sound khi tải từ url: " + cache));
}

// The bridge is declared before the backend that refers to it, so it is still alive when the
// backend is taken out again.
class PhoneFolders : public ::testing::Test {
 protected:
  testing::SoundFolders env_;
  os::ScriptedPhoneBridge phone_;
  testing::InstalledBackend onPhone_{phone_};
  const std::string folder_ = "/storage/emulated/0/Download/Sound";
};

TEST_F(PhoneFolders, FirstFileManagerOpensTheFolderOnTheFirstTry) {
  // Only the first package in the list is accepted, so exactly one start is expected and every
  // field of that intent is compared.
  phone_.acceptActivity = [](const os::Intent& i) { return i.package == "com.google.android.apps.nbu.files"; };
  SaveSoundOptimize::OpenFolderNative(folder_);
  os::Intent expected;
  expected.action = "android.intent.action.VIEW";
  expected.data = "file:///storage/emulated/0/Download/Sound";
  expected.type = "resource/folder";
  expected.flags = 0x10000000;
  expected.package = "com.google.android.apps.nbu.files";
  EXPECT_THAT(phone_.activityStarts, ElementsAre(expected));
  EXPECT_TRUE(env_.logged("TryOpenWithFileUri: success - True"));
  // The second strategy leaves no failure line, in keeping with the search having ended at the
  // first.
  EXPECT_FALSE(env_.logged("TryOpenWithContentUri: success - False"));
}

// The space becomes %20, while the slashes, parentheses, apostrophe, asterisk, exclamation mark
// and tilde stay as they are. Encoding them too would change the address.
TEST_F(PhoneFolders, FileUriIsEncodedAsUriFromFileDoes) {
  SaveSoundOptimize::TryOpenWithFileUri("/storage/emulated/0/Download/Sound (1)/it's*!~");
  // The attempts are recorded even though this test sets no rule for accepting them. The assertion
  // guards the index on the next line.
  ASSERT_FALSE(phone_.activityStarts.empty());
  EXPECT_EQ(phone_.activityStarts[0].data, "file:///storage/emulated/0/Download/Sound%20(1)/it's*!~");
}

TEST_F(PhoneFolders, FileManagersAreTriedInOrder) {
  // Accepting only the fourth package makes the three before it fail, so the recorded list shows
  // the order and that the search stops on success.
  phone_.acceptActivity = [](const os::Intent& i) { return i.package == "com.huawei.filemanager"; };
  EXPECT_TRUE(SaveSoundOptimize::TryOpenWithFileUri(folder_));
  std::vector<std::string> packages;
  for (const os::Intent& i : phone_.activityStarts) packages.push_back(i.package);
  EXPECT_THAT(packages, ElementsAre("com.google.android.apps.nbu.files", "com.sec.android.app.myfiles",
                                    "com.android.fileexplorer", "com.huawei.filemanager"));
}

TEST_F(PhoneFolders, DocumentsProviderIsTheSecondStrategy) {
  phone_.acceptActivity = [](const os::Intent& i) { return i.type == "vnd.android.document/root"; };
  SaveSoundOptimize::OpenFolderNative(folder_);
  // Four refused file managers plus the one documents intent make five starts.
  ASSERT_EQ(phone_.activityStarts.size(), 5u);
  const os::Intent& content = phone_.activityStarts.back();
  EXPECT_EQ(content.action, "android.intent.action.VIEW");
  // The colon stays plain here and only the slash inside the document id is encoded. The fixed
  // address of the later fallback writes the colon as %3A, so the two strings are not
  // interchangeable.
  EXPECT_EQ(content.data, "content://com.android.externalstorage.documents/document/primary:Download%2FSound");
  // The same flags as for the file managers, with the lowest bit set in addition.
  EXPECT_EQ(content.flags, 0x10000001);
  EXPECT_EQ(content.package, "");
  EXPECT_TRUE(env_.logged("TryOpenWithFileUri: success - False"));
  EXPECT_TRUE(env_.logged("TryOpenWithContentUri: success - True"));
  EXPECT_TRUE(phone_.urlsOpened.empty());
}

TEST_F(PhoneFolders, FixedSoundFolderAddressThenTheStorePage) {
  // With no activity and no address accepted, the search runs to its end, so both addresses are
  // recorded in order.
  SaveSoundOptimize::OpenFolderNative(folder_);
  EXPECT_THAT(phone_.urlsOpened,
              ElementsAre("content://com.android.externalstorage.documents/document/primary%3ADownload%2FSound",
                          "market://details?id=com.google.android.apps.nbu.files"));
  EXPECT_TRUE(env_.logged("OpenWithFileManagerApp: " + folder_));
  EXPECT_TRUE(env_.logged("OpenWithFileManagerApp"));
}

TEST_F(PhoneFolders, FixedAddressThatOpensEndsTheSearch) {
  // The first address is accepted, so the store page must not be opened after it.
  phone_.acceptedUrls = {"content://com.android.externalstorage.documents/document/primary%3ADownload%2FSound"};
  SaveSoundOptimize::OpenFolderNative(folder_);
  EXPECT_EQ(phone_.urlsOpened.size(), 1u);
}

TEST_F(PhoneFolders, OpenSoundFolderUsesThePublicDownloadFolder) {
  // The bridge reports a folder inside the test's own area, and the "Sound" subfolder is appended
  // to that, not to the desktop location.
  phone_.downloads = (env_.downloads() / "Download").string();
  phone_.acceptActivity = [](const os::Intent&) { return true; };
  SaveSoundOptimize::OpenSoundFolder();
  ASSERT_EQ(phone_.activityStarts.size(), 1u);
  EXPECT_EQ(phone_.activityStarts[0].data, "file://" + (env_.downloads() / "Download" / "Sound").string());
}

}  // namespace
}  // namespace mb
