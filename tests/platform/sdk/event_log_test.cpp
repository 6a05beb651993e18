/*
 * Writes records through EventLog and the JSONL sinks for analytics and attribution, then reads
 * the files back to check what reached the disk. The tests cover the line format, rotation by
 * size, the redaction of secrets and the install id. For the last, a scripted consent module is
 * registered, because the sinks add the id just where consent allows personal data. Each test
 * works in temporary folders, so no log carries over between them.
 */
#include "platform/sdk/jsonl/event_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/sdk/consent/scripted_consent.h"
#include "platform/sdk/jsonl/jsonl_sinks.h"
#include "support/testing.h"

namespace mb::sdk {
namespace {

std::vector<store::Json> readLines(const std::filesystem::path& file) {
  std::vector<store::Json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    auto json = store::Json::parse(line);
    // A line that does not parse fails the test but reading goes on; the line is left out of the
    // result, so later size checks notice it too.
    EXPECT_TRUE(json) << line;
    if (json) out.push_back(*json);
  }
  return out;
}

TEST(EventLog, WritesOneStampedObjectPerLine) {
  mb::testing::TempDir dir;
  JsonlAnalytics analytics(dir.path());
  analytics.logEvent("ad_impression", {{"ad_platform", std::string("Max")}, {"value", 0.004}});
  analytics.logEvent("Daily_Ads_Revenue", {{"revenue", 0.012}, {"currency", std::string("USD")}});
  auto lines = readLines(dir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  // The keys are compared in order, with time first. No consent module is registered here, so no
  // install_id joins them.
  EXPECT_EQ(lines[0].keys(), (std::vector<std::string>{"time", "event", "params"}));
  EXPECT_EQ(lines[0].getString("event"), "ad_impression");
  EXPECT_DOUBLE_EQ(lines[0]["params"].getDouble("value"), 0.004);
  EXPECT_EQ(lines[1]["params"].getString("currency"), "USD");
}

TEST(EventLog, RotatesPastItsLimitAndKeepsOneOlderFile) {
  mb::testing::TempDir dir;
  EventLog log(dir / "events.jsonl", 300);
  // With room for two lines, records 0 and 1 fill the first file, 2 and 3 the second, 4 and 5 the
  // third, and 6 starts the current one. The older file then holds 4 and 5, and the first four
  // records are gone.
  for (int i = 0; i < 7; ++i) {  // about 145 bytes a line: two lines fit
    auto record = store::Json::object();
    // The leading digit identifies the record when the files are read back; the padding brings it
    // to the size the limit is based on.
    record.set("event", std::to_string(i) + std::string(100, 'x'));
    log.append(record);
  }
  auto size = std::filesystem::file_size(dir / "events.jsonl");
  EXPECT_LE(size, 300u);
  EXPECT_TRUE(std::filesystem::exists(dir / "events.jsonl.1"));
  EXPECT_FALSE(std::filesystem::exists(dir / "events.jsonl.2"));
  auto current = readLines(dir / "events.jsonl");
  auto older = readLines(dir / "events.jsonl.1");
  ASSERT_EQ(current.size(), 1u);
  ASSERT_EQ(older.size(), 2u);
  EXPECT_EQ(current[0].getString("event")[0], '6');
  EXPECT_EQ(older[0].getString("event")[0], '4');
}

TEST(EventLog, NeverHoldsSecrets) {
  mb::testing::TempDir dir;
  JsonlAttribution attribution(dir.path());
  attribution.initialize("mb0a1b2c3d4e", true);
  // The extra parameters pair a secret with a harmless value, to show that redaction replaces the
  // token and leaves ad_unit_id readable.
  AdRevenue revenue{"applovin_max_sdk", 0.01, "USD", {}, {}, {}, {{"api_token", "hunter2"}, {"ad_unit_id", "u1"}}};
  attribution.trackAdRevenue(revenue);
  std::ifstream in(dir / "attribution.jsonl");
  // The search runs over the raw text rather than parsed fields, so a secret is found wherever in
  // the file it was written.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("mb0a1b2c3d4e"), std::string::npos);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_NE(text.find("\"ad_unit_id\":\"u1\""), std::string::npos);
  EXPECT_NE(text.find("[redacted]"), std::string::npos);
}

// Until the user's consent is known, and where it is refused, no id is made and none is written.
TEST(EventLog, AnInstallIdOnlyWherePersonalDataIsAllowed) {
  struct Case {
    consent::ConsentStatus status;
    consent::Decision decision;
    bool withId;
  } cases[] = {
      {consent::ConsentStatus::Unknown, consent::Decision::None, false},
      {consent::ConsentStatus::Required, consent::Decision::None, false},
      {consent::ConsentStatus::Obtained, consent::Decision::Refused, false},
      {consent::ConsentStatus::NotRequired, consent::Decision::None, true},
      {consent::ConsentStatus::Obtained, consent::Decision::Consented, true},
  };
  consent::ScriptedConsent module;
  consent::useModule(&module);
  for (const Case& c : cases) {
    // A new folder for each case, so that an id file left by an allowed case cannot be found by
    // another.
    mb::testing::TempDir dir;
    module.statusNow = c.status;
    module.decisionNow = c.decision;
    JsonlAnalytics analytics(dir.path());
    JsonlAttribution attribution(dir.path());
    analytics.logEvent("ad_impression", {{"value", 0.004}});
    attribution.trackAdRevenue({"applovin_max_sdk", 0.01, "USD", {}, {}, {}, {}});
    auto events = readLines(dir / "analytics.jsonl");
    auto revenue = readLines(dir / "attribution.jsonl");
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(events[0].has("install_id"), c.withId) << consent::toString(c.status);
    EXPECT_EQ(revenue[0].has("install_id"), c.withId) << consent::toString(c.status);
    // Checking the file as well as the records proves that without consent an id is not even
    // created, rather than just left out of the log.
    EXPECT_EQ(std::filesystem::exists(dir / kInstallIdFile), c.withId) << consent::toString(c.status);
    EXPECT_EQ(events[0].getString("event"), "ad_impression") << "what is not personal is kept";
    EXPECT_DOUBLE_EQ(revenue[0].getDouble("revenue"), 0.01);
    // The remaining checks need an id, which the cases without consent do not have.
    if (!c.withId) continue;
    const std::string id = events[0].getString("install_id");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(revenue[0].getString("install_id"), id) << "one id for the install";
    // The new sink starts without the first one's memory, so an equal id must come from the
    // folder. It appends to the same log, hence the look at the last line.
    JsonlAnalytics nextRun(dir.path());
    nextRun.logEvent("again", {});
    EXPECT_EQ(readLines(dir / "analytics.jsonl").back().getString("install_id"), id) << "kept across runs";
  }
  // Clears the pointer to the local module before it is destroyed.
  consent::useModule(nullptr);
}

}  // namespace
}  // namespace mb::sdk
