// The service installer and the cross-subsystem interfaces' fallbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/notices.h"
#include "core/services_guard.h"
#include "core/services.h"
#include "core/sound_requests.h"
#include "platform/net/reachability.h"
#include "platform/os/os.h"
#include "platform/sdk/consent/scripted_consent.h"
#include "platform/sdk/fake/recording_sinks.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/store/settings.h"
#include "platform/store/write_failures.h"
#include "support/testing.h"

namespace mb {
namespace {

TEST(ServiceScope, InstallsForItsLifetimeAndNestedScopesRestoreTheOuterOne) {
  store::Prefs outerPrefs = store::Prefs::inMemory();
  store::Prefs innerPrefs = store::Prefs::inMemory();
  store::Settings outerSettings;
  outerSettings.override("who", "outer");
  // Each store holds another value under the same key, so a lookup reveals which store answered.
  outerPrefs.setInt("who", 1);
  innerPrefs.setInt("who", 2);
  // The address is taken before a scope exists, to show at the end that the very same object is
  // back.
  const store::Prefs* fallback = &store::prefs();
  {
    core::ServiceScope outer({.prefs = &outerPrefs, .settings = &outerSettings});
    EXPECT_EQ(store::prefs().getInt("who"), 1);
    EXPECT_EQ(store::settings().get("who"), "outer");
    {
      // The scope gets a bare set of services and not one built by servicesWith, so the outer
      // settings are hidden and not inherited.
      core::ServiceScope inner({.prefs = &innerPrefs});
      EXPECT_EQ(store::prefs().getInt("who"), 2);
      EXPECT_EQ(core::services().settings, nullptr) << "a scope installs exactly what it is given";
      EXPECT_EQ(store::settings().get("who"), "") << "no settings installed: the empty fallback";
    }
    EXPECT_EQ(&store::prefs(), &outerPrefs);
    EXPECT_EQ(store::settings().get("who"), "outer");
  }
  EXPECT_EQ(&store::prefs(), fallback);
  // The installed pointer is null again, although store::prefs() still returns an object, the
  // fallback.
  EXPECT_EQ(core::services().prefs, nullptr);
}

// The facilities set by function (folders, launcher, network, clipboard, write reports, sdk, consent) go
// through the scope too: installed while it lives, the outer ones back when it goes.
TEST(ServiceScope, TheFoldersHooksAndSdkBackendsAreInstalledAndPutBack) {
  // The folders, lists and sinks are declared before the scope because it holds references and
  // pointers to them, and they are read after it has ended.
  testing::TempDir data;
  testing::TempDir downloads;
  std::vector<std::vector<std::string>> launched;
  std::vector<std::string> copied;
  std::vector<std::string> reported;
  sdk::RecordingAnalytics analytics;
  sdk::consent::ScriptedConsent consent;
  // Read before the scope replaces it, for the comparison at the end.
  const std::filesystem::path standardData = store::files::dataDir();
  {
    core::ServiceScope outer({.dataDir = data.path(),
                              .downloads = downloads.path(),
                              .launcher = [&](const std::vector<std::string>& argv) {
                                launched.push_back(argv);
                                return store::Status{};
                              },
                              .reachable = false,
                              .clipboard = [&](const std::string& text) {
                                copied.push_back(text);
                                return store::Status{};
                              },
                              .writeFailures = [&](const std::string& error) { reported.push_back(error); },
                              .sdk = {.analytics = &analytics},
                              .consent = &consent});
    // From here on the services are reached through the functions that ordinary code calls, which
    // shows that these consult the installed set.
    EXPECT_EQ(store::files::dataDir(), data.path());
    EXPECT_EQ(os::downloadDirectory(), downloads.path());
    EXPECT_TRUE(os::openFolder("/x").ok());
    EXPECT_FALSE(net::networkReachable());
    EXPECT_TRUE(os::copyText("text").ok());
    store::reportWriteFailure("disk full");
    sdk::analytics().logEvent("tap", {});
    EXPECT_EQ(&sdk::consent::module(), &consent);
    {
      // servicesWith starts from the services installed now and changes only what it is given, so
      // the data folder of the outer scope remains visible.
      core::ServiceScope online(core::servicesWith({.reachable = true}));
      EXPECT_TRUE(net::networkReachable());
      EXPECT_EQ(core::services().dataDir, data.path()) << "the rest of the outer scope stays";
    }
    EXPECT_FALSE(net::networkReachable());
  }
  // Opening the folder reached the launcher as a command line of two words, the program xdg-open
  // and the path, and nothing was started.
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "/x"}}));
  EXPECT_EQ(copied, std::vector<std::string>{"text"});
  EXPECT_EQ(reported, std::vector<std::string>{"disk full"});
  EXPECT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(store::files::dataDir(), standardData);
  // The override itself is checked, since networkReachable() without one could depend on the
  // machine running the test.
  EXPECT_EQ(net::reachabilityOverride(), std::nullopt);
  EXPECT_FALSE(os::copyText("again").ok()) << "no clipboard once the scope is gone";
  EXPECT_NE(&sdk::consent::module(), &consent);
  // The cast gives both sides the same pointer type, so the base parts of the two objects are
  // compared.
  EXPECT_NE(static_cast<sdk::Analytics*>(&analytics), &sdk::analytics()) << "the null sink is back";
  EXPECT_TRUE(core::atDefaults(core::services()));
}

// What the check after each test sees: a service installed by scope while it lives, and one set through
// a hook by hand until it is put back.
TEST(ServicesGuard, NamesWhatIsLeftInstalled) {
  // The rest of the test compares whole lists, so it relies on starting from a clean state.
  EXPECT_EQ(testing::servicesLeftInstalled(), std::vector<std::string>{});
  {
    core::ServiceScope offline(core::servicesWith({.reachable = false}));
    EXPECT_EQ(testing::servicesLeftInstalled(), std::vector<std::string>{"reachable=off"});
  }
  // This hook has no scope to undo it. The returned launcher must be handed back below, or the
  // check after the test would report "launcher" as left behind.
  os::Launcher previous = os::useLauncher([](const std::vector<std::string>&) { return store::Status{}; });
  EXPECT_EQ(testing::servicesLeftInstalled(), std::vector<std::string>{"launcher"});
  os::useLauncher(previous);
  EXPECT_EQ(testing::servicesLeftInstalled(), std::vector<std::string>{});
}

// Keeps the last notice only, as title and message joined by a bar, so an unchanged text means
// that no later call arrived.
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
  // This object was never offered, so withdrawing it must leave the hub in place.
  core::Provided<core::Notices>::withdraw(&duplicate);
  EXPECT_EQ(&core::notices(), &hub) << "only the implementation on offer can withdraw it";
  core::Provided<core::Notices>::withdraw(&hub);
  // With nothing on offer the default takes the call, and the hub keeps its earlier text "t|m".
  core::notices().ShowNotification("again", "m");
  EXPECT_EQ(hub.shown, "t|m");

  bool answered = false;
  // The callback is dropped and not called with an empty path, so a caller must not count on an
  // answer.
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
  // Counts from a given position in the log, so lines written by earlier tests do not matter.
  auto loggedSince = [](std::size_t from) {
    auto lines = log::linesSince(from);
    return std::count(lines.begin(), lines.end(), "[info] No internet");
  };
  std::size_t from = log::lineCount();
  // Both states run against the same counters. The totals of one notice and one log line after the
  // loop therefore mean that a single pass of the two produced them.
  for (bool online : {true, false}) {
    core::ServiceScope network(core::servicesWith({.reachable = online}));
    EXPECT_EQ(core::reachableOrNotice(), online);
  }
  EXPECT_EQ(hub.noConnection, 1);
  EXPECT_EQ(loggedSince(from), 1);
  // The hub is a local object, so it must be withdrawn before it goes out of scope, or the offered
  // pointer would outlive it.
  core::Provided<core::Notices>::withdraw(&hub);
}

}  // namespace
}  // namespace mb
