/*
 * Runs the consent manager's flow against a scripted consent module, and once against the desktop
 * module with its stored decision. The flow asks for a status update, loads a form if one is
 * available, shows it if consent is still required, and loads again after a dismissal. Tests set
 * the module's answers first, then call startFlow, then read the module's counters. The manager
 * finds its module through the service scope, so that scope has to be in place before the flow
 * starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "ads/gdpr_consent_manager.h"
#include "core/services.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/consent/desktop_consent.h"
#include "platform/sdk/consent/scripted_consent.h"
#include "platform/store/files.h"
#include "platform/store/prefs.h"
#include "platform/store/settings.h"
#include "startup/app_environment.h"
#include "startup/version_check.h"

namespace mb {
namespace {

using namespace sdk::consent;
using ::testing::ElementsAre;

struct ConsentFlow : ::testing::Test {
  testing::AppEnvironment env;
  ScriptedConsent module;
  // Member order matters: the engine, declared last, is destroyed first, so the manager goes while
  // the module and this scope still exist.
  core::ServiceScope withModule{core::servicesWith({.consent = &module})};
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();

  // One frame is enough to start the component and run the flow up to a shown form, an error or
  // its end, because the tests read the scripted module's results right afterwards.
  GDPRConsentManager& startFlow() {
    auto& manager = engine->create("Consent").add<GDPRConsentManager>();
    engine->frame(1.0 / 60);
    return manager;
  }
  bool logged(const std::string& line) const {
    for (auto& l : env.logLines())
      if (l == line) return true;
    return false;
  }
};

TEST_F(ConsentFlow, AsksWithTheDebugSettingsOfTheDeployment) {
  // Must come before startFlow, which reads the setting. The comma-separated text arrives at the
  // module as two separate ids.
  store::settings().override("consent_test_device_hashed_ids",
                             "a1b2c3d4e5f60718293a4b5c6d7e8f90,0f4407cafeafa325b0e953fd0ce757da");
  startFlow();
  ASSERT_EQ(module.updates, 1);
  EXPECT_EQ(module.lastParameters.debugSettings.geography, DebugGeography::EEA);
  EXPECT_THAT(module.lastParameters.debugSettings.testDeviceHashedIds,
              ElementsAre("a1b2c3d4e5f60718293a4b5c6d7e8f90", "0f4407cafeafa325b0e953fd0ce757da"));
  EXPECT_FALSE(module.lastParameters.tagForUnderAgeOfConsent);
}

TEST_F(ConsentFlow, OutsideTheRegionTheFormLoadsButIsNotShown) {
  module.statusAfterUpdate = ConsentStatus::NotRequired;
  auto& manager = startFlow();
  EXPECT_EQ(module.loads, 1);
  EXPECT_EQ(module.shows, 0);
  EXPECT_NE(manager._consentForm, nullptr);
}

TEST_F(ConsentFlow, DismissedAfterConsentingItLoadsOnceMoreAndIsNotShown) {
  startFlow();
  ASSERT_TRUE(module.formOnScreen());
  module.answer(Decision::Consented);
  EXPECT_EQ(module.loads, 2);
  EXPECT_EQ(module.shows, 1);
  EXPECT_FALSE(module.formOnScreen());
}

// Only a choice ends the asking. Closing without one gives a second load and a second show; a
// refusal counts as a choice, so the shows stay at 2.
TEST_F(ConsentFlow, ADismissalWithoutAChoiceShowsItAgain) {
  startFlow();
  module.answer(Decision::None);
  EXPECT_EQ(module.loads, 2);
  EXPECT_EQ(module.shows, 2);
  EXPECT_TRUE(module.formOnScreen());
  module.answer(Decision::Refused);
  EXPECT_EQ(module.shows, 2);
}

TEST_F(ConsentFlow, NoFormAvailableEndsTheFlow) {
  module.formAvailable = false;
  startFlow();
  EXPECT_EQ(module.loads, 0);
}

TEST_F(ConsentFlow, EachErrorEndsTheFlowWithItsLine) {
  struct Case {
    // A pointer to member selects the step that fails. The load count tells how far the flow got:
    // 0 when the update fails, 1 when the load or the show does, with no retry.
    std::optional<std::string> ScriptedConsent::*error;
    const char* line;
    int loads;
  } cases[] = {
      {&ScriptedConsent::updateError, "[error] InfoUpdatedConsent: offline", 0},
      {&ScriptedConsent::loadError, "[error] LoadFormConsent: offline", 1},
      {&ScriptedConsent::showError, "[error] ShowFormConsent: offline", 1},
  };
  for (const Case& c : cases) {
    // Assigned in place, so the service scope's pointer stays valid while counters and errors
    // start afresh.
    module = ScriptedConsent{};
    module.*c.error = "offline";
    startFlow();
    EXPECT_TRUE(logged(c.line)) << c.line;
    EXPECT_EQ(module.loads, c.loads) << c.line;
  }
}

// An unanswered dismissal would normally trigger load 2; with the manager destroyed, the count
// must stay at 1.
TEST_F(ConsentFlow, ACallbackAfterTheComponentIsGoneDoesNothing) {
  startFlow();
  engine.reset();
  module.answer(Decision::None);
  EXPECT_EQ(module.loads, 1);
}

// The desktop module end to end: the first start in the region asks once, later starts remember, also
// after the preference store's wipe of an update.
TEST_F(ConsentFlow, TheDecisionSurvivesAVersionWipe) {
  int shown = 0;
  std::function<void(Decision)> choose;
  DesktopConsentConfig config;
  config.region = "EEA";
  config.presenter = [&](std::function<void(Decision)> chosen) {
    ++shown;
    choose = std::move(chosen);
  };
  {
    DesktopConsent desktop(config);
    core::ServiceScope withDesktop(core::servicesWith({.consent = &desktop}));
    startFlow();
    ASSERT_EQ(shown, 1);
    choose(Decision::Consented);
    EXPECT_EQ(shown, 1);
    // Destroys the first manager while its module and scope are still alive; both end with this
    // block.
    engine = std::make_unique<engine::Engine>();
  }
  EXPECT_TRUE(store::files::exists(store::files::dataPath("consent.json")));
  // A recorded version other than the running one makes CheckVersion wipe the preferences. The
  // decision survives because it is in consent.json.
  store::prefs().setString("Version", "0.9.0");
  ASSERT_TRUE(VersionCheck::CheckVersion("1.0.0"));

  DesktopConsent nextStart(config);
  core::ServiceScope withNextStart(core::servicesWith({.consent = &nextStart}));
  startFlow();
  EXPECT_EQ(shown, 1) << "asked once";
  EXPECT_EQ(nextStart.status(), ConsentStatus::Obtained);
  EXPECT_TRUE(personalDataAllowed());
  // The fixture's engine would outlive the local module and scope, so the manager has to go first.
  engine.reset();
}

}  // namespace
}  // namespace mb
