/*
 * Checks how settings are read from JSON and from key=value overrides, and what they write to the
 * log. Tests that look at warnings note the log's line count first and then search only the lines
 * added since.
 */
#include "platform/store/settings.h"

#include <gtest/gtest.h>

#include "platform/store/log.h"

namespace mb::store {
namespace {

// Joins the lines logged after mark, which is a value taken earlier from log::lineCount.
std::string logSince(std::size_t mark) {
  std::string joined;
  for (const std::string& line : log::linesSince(mark)) joined += line + "\n";
  return joined;
}

// A value that isn't text is skipped with a warning and counts as absent, so the default applies.
// An empty text counts as present and wins over the default.
TEST(Settings, ReadsTextValuesAndSkipsOthers) {
  Settings settings;
  std::size_t mark = log::lineCount();
  ASSERT_TRUE(settings.loadJson(R"({"support_email": "help@example.org", "ad_count": 3, "policy_page": ""})").ok());
  EXPECT_EQ(settings.get("support_email"), "help@example.org");
  EXPECT_EQ(settings.get("policy_page", "def"), "");
  EXPECT_TRUE(settings.has("policy_page"));
  EXPECT_FALSE(settings.has("ad_count"));
  EXPECT_EQ(settings.get("ad_count", "def"), "def");
  EXPECT_NE(logSince(mark).find("[warning] settings: \"ad_count\""), std::string::npos) << logSince(mark);
}

// Both broken JSON and valid JSON that isn't an object are refused, without touching values loaded
// before.
TEST(Settings, BadFilesAreErrorsAndKeepTheValues) {
  Settings settings;
  ASSERT_TRUE(settings.loadJson(R"({"support_email": "a@b"})").ok());
  EXPECT_FALSE(settings.loadJson("{").ok());
  EXPECT_FALSE(settings.loadJson("[\"support_email\"]").ok());
  EXPECT_EQ(settings.get("support_email"), "a@b");
}

// An override set before the load still wins after it. Only the first "=" splits key from value,
// so the value keeps its own "a=b". The value may be empty, the key may not.
TEST(Settings, OverridesWinWhateverTheOrder) {
  Settings settings;
  ASSERT_TRUE(settings.overrideFrom("content_base=http://127.0.0.1:8080/a=b").ok());
  ASSERT_TRUE(settings.loadJson(R"({"content_base": "https://cdn.example.org", "other": "x"})").ok());
  EXPECT_EQ(settings.get("content_base"), "http://127.0.0.1:8080/a=b");
  settings.override("other", "y");
  EXPECT_EQ(settings.get("other"), "y");
  ASSERT_TRUE(settings.overrideFrom("empty=").ok());
  EXPECT_EQ(settings.get("empty", "def"), "");
  EXPECT_FALSE(settings.overrideFrom("no_value").ok());
  EXPECT_FALSE(settings.overrideFrom("=value").ok());
}

// The whole text must be a number above zero: "12s" fails for its tail and "0" for not being
// positive.
TEST(Settings, PositiveNumbersReadOrFallBackWithAWarning) {
  Settings settings;
  ASSERT_TRUE(settings.loadJson(R"({"a": "600", "b": "0.5", "c": "-3", "d": "ten", "e": "12s", "f": "0"})").ok());
  EXPECT_EQ(settings.getPositive("a", 1), 600);
  EXPECT_EQ(settings.getPositive("b", 1), 0.5);
  EXPECT_EQ(settings.getPositive("absent", 7), 7);
  for (const char* key : {"c", "d", "e", "f"}) {
    std::size_t mark = log::lineCount();
    EXPECT_EQ(settings.getPositive(key, 30), 30) << key;
    EXPECT_NE(logSince(mark).find("[warning] settings: \"" + std::string(key) + "\" is not a positive number"),
              std::string::npos)
        << logSince(mark);
  }
}

TEST(Settings, SecretValuesNeverReachTheLog) {
  Settings settings;
  std::size_t mark = log::lineCount();
  settings.override("attribution_app_token", "tok123");
  settings.override("sdk_KEY", "key456");
  settings.override("client_secret", "sec789");
  settings.override("support_email", "help@example.org");
  EXPECT_FALSE(settings.overrideFrom("api_key:oops").ok());
  std::string logged = logSince(mark);
  for (const char* secret : {"tok123", "key456", "sec789", "oops"}) {
    EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
  }
  // The ordinary value does show up, which proves that overrides are logged at all and gives the
  // missing secrets meaning.
  EXPECT_NE(logged.find("help@example.org"), std::string::npos) << logged;
  EXPECT_EQ(settings.get("sdk_KEY"), "key456");
}

// A name counts as secret when it contains key, token or secret in either letter case, so
// "keystore" is caught too.
TEST(Settings, SecretKeysAreToldByName) {
  for (const char* key : {"applovin_sdk_key", "AppToken", "CLIENT_SECRET", "keystore"}) EXPECT_TRUE(isSecretKey(key)) << key;
  for (const char* key : {"support_email", "policy_page", "interstitial_unit_id"}) EXPECT_FALSE(isSecretKey(key)) << key;
}

}  // namespace
}  // namespace mb::store
