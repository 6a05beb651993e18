// The service installer and the cross-subsystem interfaces' fallbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/notices.h"
#include "core/services.h"
#include "core/sound_requests.h"
#include "platform/net/reachability.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/store/settings.h"

namespace mb {
namespace {

TEST(ServiceScope, InstallsForItsLifetimeAndNestedScopesRestoreTheOuterOne) {
  store::Prefs outerPrefs = store::Prefs::inMemory();
  store::Prefs innerPrefs = store::Prefs::inMemory();
  store::Settings outerSettings;
  outerSettings.override("who", "outer");
  outerPrefs.setInt("who", 1);
  innerPrefs.setInt("who", 2);
  const store::Prefs* fallback = &store::prefs();
  {
    core::ServiceScope outer({.prefs = &outerPrefs, .settings = &outerSettings});
    EXPECT_EQ(store::prefs().getInt("who"), 1);
    EXPECT_EQ(store::settings().get("who"), "outer");
    {
      core::ServiceScope inner({.prefs = &innerPrefs});
      EXPECT_EQ(store::prefs().getInt("who"), 2);
      EXPECT_EQ(core::services().settings, nullptr) << "a scope installs exactly what it is given";
      EXPECT_EQ(store::settings().get("who"), "") << "no settings installed: the empty fallback";
    }
    EXPECT_EQ(&store::prefs(), &outerPrefs);
    EXPECT_EQ(store::settings().get("who"), "outer");
  }
  EXPECT_EQ(&store::prefs(), fallback);
  EXPECT_EQ(core::services().prefs, nullptr);
}

struct RecordingNotices : core::Notices {
  std::string shown;
  void ShowNotification(const std::string& title, const std::string& message) override {
    shown = title + "|" + message;
  }
};

TEST(CoreRequests, TheImplementationOnOfferAnswersAndTheDefaultsStandInWhenNoneIs) {
  RecordingNotices hub;
  core::Provided<core::Notices>::offer(&hub);
  core::notices().ShowNotification("t", "m");
  EXPECT_EQ(hub.shown, "t|m");
  RecordingNotices duplicate;
  core::Provided<core::Notices>::withdraw(&duplicate);
  EXPECT_EQ(&core::notices(), &hub) << "only the implementation on offer can withdraw it";
  core::Provided<core::Notices>::withdraw(&hub);
  core::notices().ShowNotification("again", "m");
  EXPECT_EQ(hub.shown, "t|m");

  bool answered = false;
  core::soundRequests().GetFilePathByUrl("https://x/a", [&](std::string) { answered = true; });
  EXPECT_FALSE(answered) << "no player: a sound request does nothing";
}

struct CountingNotices : core::Notices {
  int noConnection = 0;
  void ShowNoConnection() override { ++noConnection; }
};

TEST(CoreRequests, AnActionNeedingTheNetworkGetsTheNoticeAndTheLogLineOnlyWhenOffline) {
  CountingNotices hub;
  core::Provided<core::Notices>::offer(&hub);
  auto loggedSince = [](std::size_t from) {
    auto lines = log::linesSince(from);
    return std::count(lines.begin(), lines.end(), "[info] No internet");
  };
  std::size_t from = log::lineCount();
  net::setReachabilityOverride(true);
  EXPECT_TRUE(core::reachableOrNotice());
  EXPECT_EQ(hub.noConnection, 0);
  EXPECT_EQ(loggedSince(from), 0);
  net::setReachabilityOverride(false);
  EXPECT_FALSE(core::reachableOrNotice());
  EXPECT_EQ(hub.noConnection, 1);
  EXPECT_EQ(loggedSince(from), 1);
  net::setReachabilityOverride(std::nullopt);
  core::Provided<core::Notices>::withdraw(&hub);
}

}  // namespace
}  // namespace mb
