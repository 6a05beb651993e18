// Every test of the program ends with the process-wide state it started with: the installed services,
// the remote values, the input's held pointer and hint key. What a test installs goes with its scope. A
// test that leaves one behind fails by name, whichever test runs after it.
#include "core/services_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/remote_values.h"
#include "core/services.h"
#include "platform/net/reachability.h"
#include "platform/os/os.h"
#include "platform/ui/input.h"

namespace mb::testing {

namespace {

// The flag is a plain bool, so pointers convert by themselves, while the callbacks below need an
// explicit bool().
void add(std::vector<std::string>& left, bool installed, const char* what) {
  if (installed) left.emplace_back(what);
}

// Compares the state at the end of a test with a snapshot from its start, so a leftover is charged
// to the test that caused it. If one test leaves "http" behind, it fails, and the next one starts
// with "http" in its snapshot and does not.
class ServicesGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { atStart_ = servicesLeftInstalled(); }

  void OnTestEnd(const ::testing::TestInfo&) override {
    std::string added;
    for (const std::string& left : servicesLeftInstalled())
      if (std::find(atStart_.begin(), atStart_.end(), left) == atStart_.end()) added += " " + left;
    // GoogleTest sends end events to its listeners in reverse order, so this appended one adds its
    // failure before the default printer reports the test's result.
    if (!added.empty()) ADD_FAILURE() << "the test left installed:" << added;
  }

  std::vector<std::string> atStart_;
};

// The lambda runs as the initialiser of a constant, which puts the listener in place without a
// call from a main function. Append hands the object to GoogleTest, which deletes it.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ServicesGuard);
  return true;
}();

}  // namespace

std::vector<std::string> servicesLeftInstalled() {
  const core::Services& s = core::services();
  std::vector<std::string> left;
  add(left, s.audio, "audio");
  add(left, s.http, "http");
  add(left, s.output, "output");
  add(left, s.prefs, "prefs");
  add(left, s.settings, "settings");
  add(left, s.os, "os");
  add(left, s.resources, "resources");
  add(left, !s.dataDir.empty(), "dataDir");
  add(left, !s.downloads.empty(), "downloads");
  // A launcher may come from a scope or be set by hand through os::useLauncher; either one counts.
  add(left, s.launcher || os::currentLauncher(), "launcher");
  // The condition asks whether there is an override, and *forced is its value. The two values get
  // different names, so a change from on to off during a test is noticed too.
  if (auto forced = net::reachabilityOverride()) left.push_back(*forced ? "reachable=on" : "reachable=off");
  add(left, bool(s.clipboard), "clipboard");
  add(left, bool(s.writeFailures), "writeFailures");
  const sdk::SdkServices& k = s.sdk;
  add(left, k.mediation || k.direct || k.remoteConfig, "sdk ad networks or remote configuration");
  add(left, k.analytics || k.attribution || k.appEvents || k.crashReporter, "sdk reporting sinks");
  add(left, s.consent, "consent");
  add(left, ui::userInteracting(std::numeric_limits<uint64_t>::max()), "a held pointer");
  add(left, ui::keyHintsHeld(), "the key-hint modifier");
  const core::RemoteValues& r = core::remoteValues();
  // A freshly built object serves as the reference, so a changed default needs no edit here. A new
  // field does need its own line below, or a test that alters it goes unnoticed.
  const core::RemoteValues d;
  add(left, r.isShowAds != d.isShowAds, "remote isShowAds");
  add(left, r.isShowOpenAds != d.isShowOpenAds, "remote isShowOpenAds");
  add(left, r.isShowNativeOverlay != d.isShowNativeOverlay, "remote isShowNativeOverlay");
  add(left, r.KBM_is_Show_Collapse != d.KBM_is_Show_Collapse, "remote KBM_is_Show_Collapse");
  add(left, r.forceAdsCountdown != d.forceAdsCountdown, "remote forceAdsCountdown");
  add(left, r.inactivityThreshold != d.inactivityThreshold, "remote inactivityThreshold");
  add(left, r.urldownload != d.urldownload, "remote urldownload");
  add(left, r.urlMoreGame != d.urlMoreGame, "remote urlMoreGame");
  add(left, r.index_ads_move != d.index_ads_move, "remote index_ads_move");
  return left;
}

}  // namespace mb::testing
