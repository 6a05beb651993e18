/*
 * Covers the two ways of getting storage permissions: a task that asks for all of them and
 * completes with a yes or no, and a routine that asks for what is missing and waits until it is
 * granted. On the desktop both succeed at once. On the phone a scripted bridge holds the granted
 * set and records each request, so the tests can refuse, and later grant, by hand.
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

using ::testing::ElementsAre;

constexpr const char* kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kRead = "android.permission.READ_EXTERNAL_STORAGE";
constexpr const char* kAudio = "android.permission.READ_MEDIA_AUDIO";

class Permissions : public ::testing::Test {
 protected:
  // A component to run the permission routine on.
  engine::Component& host() {
    // Made on first use and then reused, so tests that only await the task add no object to the
    // scene.
    if (!host_) host_ = &world_.engine().create("Host").add<engine::Component>();
    return *host_;
  }
  testing::SoundWorld world_;
  engine::Component* host_ = nullptr;
};

TEST_F(Permissions, DesktopGrantsEverythingAtOnce) {
  engine::Task<bool> asked = SaveSoundOptimize::RequestPermission();
  ASSERT_TRUE(asked.done());
  EXPECT_TRUE(asked.value());
  EXPECT_TRUE(world_.logged("We have all the permissions!"));

  // No frame is run before the check: the routine goes as far as it can when started, and with
  // nothing to wait for that is its end.
  host().startRoutine(SaveSoundOptimize::CheckAndRequestPermissions());
  EXPECT_TRUE(world_.logged("CheckAndRequestPermissions: Xin thanh cong"));
}

class PhonePermissions : public Permissions {
 protected:
  os::ScriptedPhoneBridge phone_;
  // Replaces the desktop backend for the lifetime of the fixture and refers to phone_, hence the
  // order of the two.
  testing::InstalledBackend onPhone_{phone_};
};

TEST_F(PhonePermissions, RequestAsksForAllThreeInOneRequest) {
  engine::Task<bool> asked = SaveSoundOptimize::RequestPermission();
  ASSERT_TRUE(asked.done());
  EXPECT_TRUE(asked.value());
  EXPECT_THAT(phone_.permissionRequests, ElementsAre(std::vector<std::string>{kWrite, kRead, kAudio}));
}

TEST_F(PhonePermissions, RefusalCompletesWithFalse) {
  phone_.grantWhenAsked = false;
  // Two of three are granted and the audio one is refused. A single refusal is enough for false.
  phone_.granted = {kWrite, kRead};
  engine::Task<bool> asked = SaveSoundOptimize::RequestPermission();
  ASSERT_TRUE(asked.done());
  EXPECT_FALSE(asked.value());
  EXPECT_TRUE(world_.logged("Some permission(s) are not granted..."));
}

TEST_F(PhonePermissions, CheckAsksOnlyForMissingOnesAndWaitsUntilGranted) {
  phone_.grantWhenAsked = false;
  // Reading external storage is not granted either, yet only the audio permission is requested:
  // this routine does not look at kRead.
  phone_.granted = {kWrite};
  const engine::RoutineId id = host().startRoutine(SaveSoundOptimize::CheckAndRequestPermissions());
  EXPECT_THAT(phone_.permissionRequests, ElementsAre(std::vector<std::string>{kAudio}));
  // A refusal does not end the routine; it is still waiting after three frames.
  world_.frames(3);
  EXPECT_TRUE(world_.engine().routines().running(id));
  EXPECT_FALSE(world_.logged("CheckAndRequestPermissions: Xin thanh cong"));

  // Granted behind the routine's back, as from the system settings. The next frame notices it
  // without a second request.
  phone_.granted.insert(kAudio);
  world_.frames(1);
  EXPECT_FALSE(world_.engine().routines().running(id));
  EXPECT_TRUE(world_.logged("CheckAndRequestPermissions: Xin thanh cong"));
}

TEST_F(PhonePermissions, CheckWithEverythingGrantedAsksNothing) {
  // Write and audio count as everything here, so the absent kRead causes no request.
  phone_.granted = {kWrite, kAudio};
  host().startRoutine(SaveSoundOptimize::CheckAndRequestPermissions());
  EXPECT_TRUE(phone_.permissionRequests.empty());
  EXPECT_TRUE(world_.logged("CheckAndRequestPermissions: Xin thanh cong"));
}

}  // namespace
}  // namespace mb
