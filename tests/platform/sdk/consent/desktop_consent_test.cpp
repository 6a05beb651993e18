/*
 * Drives DesktopConsent through an information update, a form and the user's answer, then checks
 * the status, the decision and what a later run finds. The fixture gives each test its own folder
 * and a presenter that shows nothing but keeps the callback, so a test answers for the user by
 * calling pendingChoice. A second module built on the same folder plays the next run. The
 * remaining tests cover the region helpers, the device id and the gate that decides on personal
 * data from the module in use.
 */
#include <gtest/gtest.h>

#include "platform/sdk/consent/desktop_consent.h"
#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::sdk::consent {
namespace {

constexpr const char* kTestDevice = "a1f21ceeaab95adb242958711c60b9f0";

// The debug geography takes effect just for a module whose deviceHashedId is in this list. The
// default id in config() is not, so most tests here follow the region setting.
RequestParameters debugEea() {
  RequestParameters p;
  p.debugSettings.geography = DebugGeography::EEA;
  p.debugSettings.testDeviceHashedIds = {kTestDevice, "0f4407cafeafa325b0e953fd0ce757da"};
  return p;
}

struct DesktopConsentTest : ::testing::Test {
  testing::TempDir dir;
  // Empty until a form has been presented; calling it before then throws std::bad_function_call.
  // Each presentation replaces it.
  std::function<void(Decision)> pendingChoice;
  int presented = 0;

  DesktopConsentConfig config(std::string region, std::string device = "ffffffffffffffffffffffffffffffff") {
    DesktopConsentConfig c;
    c.decisionFile = dir / "consent.json";
    c.region = std::move(region);
    c.localeTerritory = "US";
    c.deviceHashedId = std::move(device);
    c.presenter = [this](std::function<void(Decision)> chosen) {
      ++presented;
      pendingChoice = std::move(chosen);
    };
    return c;
  }
  // The callback has to run before requestInfoUpdate returns, since done is checked straight
  // afterwards with no waiting in between.
  ConsentStatus statusAfterUpdate(DesktopConsent& module, const RequestParameters& p = debugEea()) {
    bool done = false;
    module.requestInfoUpdate(p, [&](std::optional<FormError> error) {
      EXPECT_FALSE(error.has_value());
      done = true;
    });
    EXPECT_TRUE(done);
    return module.status();
  }
};

TEST_F(DesktopConsentTest, RequiredFollowsTheRegionSettingAndTheDebugGeographyOfTestDevices) {
  // A named region outranks the locale: "other" with DE is not required, while "auto" with DE is.
  // "fr" shows that a lower-case country code is accepted as well.
  struct Case {
    const char* region;
    const char* territory;
    const char* device;
    ConsentStatus status;
  } cases[] = {
      {"EEA", "US", "ffffffffffffffffffffffffffffffff", ConsentStatus::Required},
      {"other", "DE", "ffffffffffffffffffffffffffffffff", ConsentStatus::NotRequired},
      {"auto", "DE", "ffffffffffffffffffffffffffffffff", ConsentStatus::Required},
      {"auto", "US", "ffffffffffffffffffffffffffffffff", ConsentStatus::NotRequired},
      {"fr", "US", "ffffffffffffffffffffffffffffffff", ConsentStatus::Required},
      {"BR", "DE", "ffffffffffffffffffffffffffffffff", ConsentStatus::NotRequired},
      {"other", "US", kTestDevice, ConsentStatus::Required},  // a test device takes the debug EEA
  };
  for (const Case& c : cases) {
    DesktopConsentConfig cfg = config(c.region, c.device);
    cfg.localeTerritory = c.territory;
    // The cases share one decision file, but none of them answers a form, so no case can leave a
    // choice behind for the next.
    DesktopConsent module(cfg);
    EXPECT_EQ(statusAfterUpdate(module), c.status) << c.region << " " << c.territory << " " << c.device;
  }
}

TEST_F(DesktopConsentTest, TheFormTakesTheChoiceAndKeepsItInItsOwnFile) {
  DesktopConsent module(config("EEA"));
  ASSERT_EQ(statusAfterUpdate(module), ConsentStatus::Required);
  std::shared_ptr<ConsentForm> form;
  module.loadForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
    // A failed ASSERT leaves just this lambda, with form still null; the null check after loadForm
    // is what then stops the test.
    ASSERT_FALSE(e.has_value());
    form = std::move(f);
  });
  ASSERT_NE(form, nullptr);
  int dismissals = 0;
  form->show([&](std::optional<FormError> e) {
    EXPECT_FALSE(e.has_value());
    ++dismissals;
  });
  ASSERT_EQ(presented, 1);
  EXPECT_EQ(dismissals, 0) << "dismissed only when the user answers";
  pendingChoice(Decision::Refused);
  EXPECT_EQ(dismissals, 1);
  // Obtained means the user has answered, even with a refusal; decision() tells which answer it
  // was.
  EXPECT_EQ(module.status(), ConsentStatus::Obtained);
  EXPECT_EQ(module.decision(), Decision::Refused);

  // This module shares nothing with the first but the folder, so the refusal must come from
  // consent.json.
  DesktopConsent nextRun(config("EEA"));
  EXPECT_EQ(statusAfterUpdate(nextRun), ConsentStatus::Obtained);
  EXPECT_EQ(nextRun.decision(), Decision::Refused);
}

TEST_F(DesktopConsentTest, ClosingWithoutAChoiceLeavesItRequired) {
  DesktopConsent module(config("EEA"));
  statusAfterUpdate(module);
  // The test's own reference to the form ends with this lambda, yet the choice handed to the
  // presenter must still work afterwards. An empty dismissal callback is accepted.
  module.loadForm([](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { f->show({}); });
  pendingChoice(Decision::None);
  EXPECT_EQ(module.status(), ConsentStatus::Required);
  // Decision::None must not be stored, or the next run could take it for an answer.
  EXPECT_FALSE(store::files::exists(dir / "consent.json"));
}

// A choice can be made even where consent is not required, and a later one replaces the earlier
// both in memory and on disk.
TEST_F(DesktopConsentTest, PrivacyOptionsChangeTheChoice) {
  DesktopConsent module(config("other"));
  EXPECT_EQ(statusAfterUpdate(module), ConsentStatus::NotRequired);
  module.showPrivacyOptionsForm({});
  pendingChoice(Decision::Consented);
  EXPECT_EQ(module.decision(), Decision::Consented);
  module.showPrivacyOptionsForm({});
  pendingChoice(Decision::Refused);
  DesktopConsent nextRun(config("other"));
  statusAfterUpdate(nextRun);
  EXPECT_EQ(nextRun.decision(), Decision::Refused);
}

TEST_F(DesktopConsentTest, AnUnreadableDecisionAsksAgain) {
  // The JSON breaks off after the colon, so it cannot be parsed; the update must still succeed and
  // report Required rather than an error.
  ASSERT_TRUE(store::files::writeText(dir / "consent.json", "{\"decision\": ").ok());
  DesktopConsent module(config("EEA"));
  EXPECT_EQ(statusAfterUpdate(module), ConsentStatus::Required);
}

TEST_F(DesktopConsentTest, WithoutAPresenterNoFormIsAvailable) {
  DesktopConsentConfig c = config("EEA");
  c.presenter = nullptr;
  DesktopConsent module(c);
  statusAfterUpdate(module);
  EXPECT_FALSE(module.isFormAvailable());
  std::optional<FormError> error;
  // loadForm reports the missing form through its callback, before it returns.
  module.loadForm([&](std::shared_ptr<ConsentForm>, std::optional<FormError> e) { error = e; });
  EXPECT_TRUE(error.has_value());
}

TEST(ConsentRegion, CountriesAndLocales) {
  EXPECT_TRUE(inConsentRegion("DE"));
  EXPECT_TRUE(inConsentRegion("no"));
  EXPECT_TRUE(inConsentRegion("GB"));
  EXPECT_FALSE(inConsentRegion("US"));
  EXPECT_FALSE(inConsentRegion(""));
  // The territory is what stands between the underscore and a following dot or at sign; a locale
  // without an underscore gives an empty string, which is outside the region.
  EXPECT_EQ(territoryOfLocale("de_DE.UTF-8"), "DE");
  EXPECT_EQ(territoryOfLocale("sr_RS@latin"), "RS");
  EXPECT_EQ(territoryOfLocale("C.UTF-8"), "");
  EXPECT_EQ(territoryOfLocale("en"), "");
}

TEST(ConsentRegion, DeviceIdIsThirtyTwoHexDigits) {
  const std::string id = hashedDeviceId();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // A second call must give the same id, so it cannot be drawn at random each time.
  EXPECT_EQ(hashedDeviceId(), id);
}

TEST(ConsentGate, PersonalDataOnlyWithConsentOrWhereNoneIsNeeded) {
  // Status and decision count together: Obtained is not enough when the answer was a refusal, and
  // a refusal also holds where consent is not required.
  struct Case {
    ConsentStatus status;
    Decision decision;
    bool allowed;
  } cases[] = {
      {ConsentStatus::Unknown, Decision::None, false},   {ConsentStatus::Required, Decision::None, false},
      {ConsentStatus::NotRequired, Decision::None, true}, {ConsentStatus::Obtained, Decision::Consented, true},
      {ConsentStatus::Obtained, Decision::Refused, false}, {ConsentStatus::NotRequired, Decision::Refused, false},
  };
  // Returns whatever the loop puts in s and d, so pairs can be tested without leading a real
  // module into each state. Both are unset until the loop assigns them.
  struct Fixed : ConsentModule {
    ConsentStatus s;
    Decision d;
    void requestInfoUpdate(const RequestParameters&, ErrorCallback) override {}
    bool isFormAvailable() const override { return false; }
    void loadForm(FormCallback) override {}
    ConsentStatus status() const override { return s; }
    Decision decision() const override { return d; }
    void showPrivacyOptionsForm(ErrorCallback) override {}
  } fixed;
  // This check has to come before useModule, as it needs the state with no module registered.
  EXPECT_FALSE(personalDataAllowed()) << "no module: nothing personal";
  useModule(&fixed);
  for (const Case& c : cases) {
    fixed.s = c.status;
    fixed.d = c.decision;
    EXPECT_EQ(personalDataAllowed(), c.allowed) << toString(c.status) << "/" << toString(c.decision);
  }
  // useModule was given a pointer to a local object, so it is cleared before that object goes out
  // of scope.
  useModule(nullptr);
}

}  // namespace
}  // namespace mb::sdk::consent
