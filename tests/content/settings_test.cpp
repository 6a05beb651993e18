// Deployment settings, the remote configuration document and the house-ad pictures.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "content/content_files.h"

namespace mb::content::testing {
namespace {

using json = nlohmann::json;

// Items are not trimmed, and an empty one in the middle is kept: "a,,b" gives three parts, "a, b"
// leaves a space before the b. An empty text gives no parts, and a closing comma adds none.
std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  return parts;
}

// The parser throws on malformed text, which GoogleTest reports as a failure of the calling test.
json loadJson(const std::filesystem::path& file) { return json::parse(readFile(file)); }

TEST(Settings, IsAFlatObjectOfStrings) {
  json settings = loadJson(assetsDir() / "settings.json");
  ASSERT_TRUE(settings.is_object());
  // A number, a boolean or a nested object fails here; lists are written as one string with
  // commas, as splitCommas expects.
  for (const auto& [key, value] : settings.items()) EXPECT_TRUE(value.is_string()) << key;
}

// The empty text is refused explicitly, because a search for a foreign character finds none in it
// and would let it pass.
bool allOf(std::string_view text, std::string_view alphabet) {
  return !text.empty() && text.find_first_not_of(alphabet) == std::string_view::npos;
}

// substr cuts at the end of the text, so a text shorter than the prefix compares unequal and does
// not throw.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

constexpr std::string_view kDigits = "0123456789";
// Lower case only, so a value with capital letters is refused by both hex checks.
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kLowerAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";

bool isHex16(std::string_view s) { return s.size() == 16 && allOf(s, kHexDigits); }
bool isHex32(std::string_view s) { return s.size() == 32 && allOf(s, kHexDigits); }

// The direct network's unit ids: its publisher id, a slash and a 10-digit unit number; 38 characters.
bool isDirectUnit(std::string_view s) {
  // The prefix takes 11 characters, the digits 11 to 26, the slash 27 and the unit number 28 to
  // 37, hence 38 in all. The length is tested first, so the fixed positions are read only when
  // they exist.
  constexpr std::string_view prefix = "ca-app-pub-";
  return s.size() == 38 && startsWith(s, prefix) && allOf(s.substr(11, 16), kDigits) && s[27] == '/' &&
         allOf(s.substr(28), kDigits);
}

bool isToken12(std::string_view s) { return s.size() == 12 && allOf(s, kLowerAlnum); }

bool isEmail(std::string_view s) {
  size_t at = s.find('@');
  return at != std::string_view::npos && at > 0 && s.find('@', at + 1) == std::string_view::npos &&
         s.find('.', at) != std::string_view::npos && s.find(' ') == std::string_view::npos;
}

// The scheme alone is 8 characters, so at least five more must follow it.
bool isHttpsUrl(std::string_view s) { return startsWith(s, "https://") && s.size() > 12; }
// back() needs a text that is not empty; the URL check before it ensures that.
bool isStorePrefix(std::string_view s) { return isHttpsUrl(s) && s.back() == '='; }

bool isPackageId(std::string_view s) {
  std::vector<std::string> parts;
  // The braces matter: with parentheses this line would declare a function instead of a stream.
  std::istringstream in{std::string(s)};
  for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
  // At least two parts, each starting with a lower-case letter. "a..b" fails on its empty middle
  // part, which the first condition catches before part[0] is read.
  return parts.size() >= 2 && std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
           return !part.empty() && part[0] >= 'a' && part[0] <= 'z' && allOf(part, "abcdefghijklmnopqrstuvwxyz0123456789_");
         });
}

// An exact comparison, so another spelling of the host, another port or a lost closing slash
// fails.
bool isLocalSoundsBase(std::string_view s) { return s == "http://127.0.0.1:8787/sounds/"; }
bool isLocalConfig(std::string_view s) { return s == "http://127.0.0.1:8787/config.json"; }

struct Format {
  // Also becomes the name of the test case, so it must be unique in the list and made of letters,
  // digits and underscores only.
  const char* key;
  bool (*valid)(std::string_view);  // every comma-separated item of the value must pass
  size_t items;
};

class SettingsFormat : public ::testing::TestWithParam<Format> {};

TEST_P(SettingsFormat, ValueHasTheDeployedShape) {
  const Format& format = GetParam();
  json settings = loadJson(assetsDir() / "settings.json");
  // Indexing a missing key of a json object that is not const inserts a null, and reading that as
  // a string throws. The assertion stops before this with the key's name.
  ASSERT_TRUE(settings.contains(format.key)) << format.key;
  std::vector<std::string> items = splitCommas(settings[format.key].get<std::string>());
  // An empty value splits into no items and the loop below would check nothing, so the count is
  // what catches it.
  EXPECT_EQ(items.size(), format.items) << format.key;
  for (const std::string& item : items) EXPECT_TRUE(format.valid(item)) << format.key << " = " << item;
}

INSTANTIATE_TEST_SUITE_P(
    AllSettings, SettingsFormat,
    ::testing::Values(Format{"mediation_interstitial_ad_unit_id", isHex16, 1},
                      Format{"mediation_rewarded_ad_unit_id", isHex16, 1},
                      Format{"mediation_banner_ad_unit_id", isHex16, 1},
                      Format{"direct_app_open_ad_unit_id", isDirectUnit, 1},
                      Format{"direct_interstitial_ad_unit_id", isDirectUnit, 1},
                      Format{"direct_rectangle_banner_ad_unit_id", isDirectUnit, 1},
                      Format{"direct_collapsible_banner_ad_unit_id", isDirectUnit, 1},
                      Format{"direct_native_overlay_ad_unit_id", isDirectUnit, 1},
                      Format{"attribution_app_token", isToken12, 1}, Format{"ad_test_device_ids", isHex32, 2},
                      Format{"consent_test_device_hashed_ids", isHex32, 2}, Format{"support_email", isEmail, 1},
                      Format{"policy_page_url", isHttpsUrl, 1}, Format{"cross_promo_package_ids", isPackageId, 3},
                      Format{"more_games_url", isHttpsUrl, 1}, Format{"store_page_url_prefix", isStorePrefix, 1},
                      Format{"content_base_url", isLocalSoundsBase, 1},
                      Format{"remote_config_url", isLocalConfig, 1}),
    [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.key); });

// Each sample misses its shape in one respect: a character too few, capital letters at the right
// length, a dash where the slash belongs, again one character too few, no "@", and a single part
// without a dot.
TEST(SettingsFormats, RejectNearMisses) {
  EXPECT_FALSE(isHex16("4d3e1c0b2a9f8e7"));
  EXPECT_FALSE(isHex32("0123456789ABCDEF0123456789abcdef"));
  EXPECT_FALSE(isDirectUnit("ca-app-pub-0000000000000000-1000000001"));
  EXPECT_FALSE(isToken12("mb0a1b2c3d4"));
  EXPECT_FALSE(isEmail("support.memeboard.example"));
  EXPECT_FALSE(isPackageId("drumpad"));
}

TEST(Settings, PlaceholderListNamesExistingSettings) {
  json settings = loadJson(assetsDir() / "settings.json");
  ASSERT_TRUE(settings.contains("_placeholders"));
  std::vector<std::string> placeholders = splitCommas(settings["_placeholders"].get<std::string>());
  // An empty list would make the loop below pass without a check.
  EXPECT_FALSE(placeholders.empty());
  for (const std::string& key : placeholders) EXPECT_TRUE(settings.contains(key)) << key;
}

TEST(RemoteConfig, HoldsEveryRemoteKeyWithItsType) {
  json config = loadJson(contentDir() / "config.json");
  // A missing key turns into null when indexed, which is neither boolean, number nor string, so
  // these type checks also demand that the key is there.
  for (const char* key : {"isShowAds", "isShowOpenAds", "isShowNativeOverlay", "KBM_is_Show_Collapse"})
    EXPECT_TRUE(config[key].is_boolean()) << key;
  for (const char* key : {"forceAdsCountdown", "inactivityThreshold"}) EXPECT_TRUE(config[key].is_number()) << key;
  // Stricter than the number check above: 3 passes, 3.0 is stored as floating point and fails.
  EXPECT_TRUE(config["index_ads_move"].is_number_integer());
  EXPECT_TRUE(config["urlMoreGame"].is_string());
  // The comparison is by numeric value, so 50 and 50.0 in the document are equally good.
  EXPECT_EQ(config["forceAdsCountdown"], 50.0);
  EXPECT_EQ(config["inactivityThreshold"], 15.0);
}

TEST(RemoteConfig, ContentBasePointsAtThisServersSounds) {
  json config = loadJson(contentDir() / "config.json");
  json settings = loadJson(assetsDir() / "settings.json");
  // SettingsFormat pins content_base_url to one exact address, so this equality pins the remote
  // value to it as well.
  EXPECT_EQ(config["urldownload"], settings["content_base_url"]);
  EXPECT_EQ(config["urlMoreGame"], settings["more_games_url"]);
}

TEST(HouseAds, IndexListsPicturesOfTheStatedSize) {
  json index = loadJson(contentDir() / "houseads" / "index.json");
  // A missing list has size 0 and fails here, before a loop that would have nothing to visit.
  ASSERT_GE(index["ads"].size(), 3u);
  for (const json& ad : index["ads"]) {
    std::string file = ad["file"];
    auto size = pngSize(contentDir() / "houseads" / file);
    // The size is optional, and it must be present before the lines below dereference it; width
    // comes first, height second.
    ASSERT_TRUE(size.has_value()) << file;
    EXPECT_EQ(size->first, ad["width"].get<int>()) << file;
    EXPECT_EQ(size->second, ad["height"].get<int>()) << file;
  }
}

}  // namespace
}  // namespace mb::content::testing
