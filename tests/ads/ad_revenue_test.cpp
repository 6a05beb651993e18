/*
 * Checks how one paid ad impression is turned into reports for analytics, attribution and app
 * events, and how small mediation revenues are saved up in the preferences. Each test builds its
 * own AdWorld, calls a revenue function directly, and then reads what the recording services
 * received. No clock is advanced, so the reports have to be made within the call. The
 * direct-network tests also fix what happens when the ad source name is absent, which differs
 * between formats.
 */
#include "ads/ad_revenue.h"

#include <gtest/gtest.h>

#include "ads/ad_world.h"
#include "platform/store/prefs.h"

namespace mb {
namespace {

using testing::AdWorld;

// Revenue here is in whole currency units. The ad unit id differs from the unit names the tests
// pass as the first argument, so a test can tell which of the two was reported.
sdk::AdImpression mediationImpression(double revenue) {
  sdk::AdImpression i;
  i.adUnitId = "4d3e1c0b2a9f8e71";
  i.format = "INTER";
  i.networkName = "HouseAds";
  i.revenue = revenue;
  return i;
}

// Revenue here is in millionths: 1500 micros are 0.0015. With `adapterInfo` false the source name
// is left unset, which stands for an impression that came without adapter details.
sdk::AdImpression directImpression(int64_t micros, bool adapterInfo = true) {
  sdk::AdImpression i;
  i.valueMicros = micros;
  i.currencyCode = "USD";
  i.precision = sdk::PrecisionType::Estimated;
  if (adapterInfo) i.adSourceName = "HouseAds";
  return i;
}

// Collects the amounts of the saved-up sums only, leaving out the per-impression events. The
// amount must be the first parameter and a double, or std::get throws and the test fails.
std::vector<double> dailyRevenues(const AdWorld& world) {
  std::vector<double> out;
  for (const auto& e : world.analytics.events)
    if (e.name == "Daily_Ads_Revenue") out.push_back(std::get<double>(e.params[0].value));
  return out;
}

// A missing parameter gives -1, which no positive expected amount can equal.
double number(const sdk::Params& params, const std::string& name) {
  for (const auto& p : params)
    if (p.name == name) return std::get<double>(p.value);
  return -1;
}

// Two impressions make 0.008, which is under 0.01 and stays in the preferences. The third makes
// 0.012, which is sent as one sum and sets the store back to 0. The comparisons allow 1e-7 because
// the stored sum is a float.
TEST(AdRevenue, SmallMediationRevenuesAreSummedUntilACent) {
  AdWorld world;
  auto impression = mediationImpression(0.004);
  MediationRevenuePaid("unit", &impression);
  MediationRevenuePaid("unit", &impression);
  EXPECT_TRUE(dailyRevenues(world).empty());
  EXPECT_NEAR(store::prefs().getFloat("TroasCache"), 0.008, 1e-7);
  MediationRevenuePaid("unit", &impression);
  ASSERT_EQ(dailyRevenues(world).size(), 1u);
  EXPECT_NEAR(dailyRevenues(world)[0], 0.012, 1e-7);
  // The default of -1 tells a stored 0 from a key that is not there.
  EXPECT_EQ(store::prefs().getFloat("TroasCache", -1), 0.f);
  EXPECT_EQ(world.analytics.events.size(), 4u) << "three impressions and one sum";
}

// The comparison is exact: an amount narrowed to float on its way would not equal the double 0.02.
TEST(AdRevenue, ACentOrMoreIsSentAtOnce) {
  AdWorld world;
  auto impression = mediationImpression(0.02);
  MediationRevenuePaid("unit", &impression);
  EXPECT_EQ(dailyRevenues(world), std::vector<double>{0.02});
  EXPECT_EQ(store::prefs().getFloat("TroasCache", -1), 0.f);
}

// The store is seeded with 0.005 so that the test can see it left alone, neither sent nor reset,
// for both a negative revenue and a null impression.
TEST(AdRevenue, NoRevenueFigureSendsNothing) {
  AdWorld world;
  store::prefs().setFloat("TroasCache", 0.005f);
  auto impression = mediationImpression(-1);
  MediationRevenuePaid("unit", &impression);
  MediationRevenuePaid("unit", nullptr);
  EXPECT_TRUE(world.analytics.events.empty());
  EXPECT_TRUE(world.attribution.records.empty());
  EXPECT_TRUE(world.appEvents.events.empty());
  EXPECT_EQ(store::prefs().getFloat("TroasCache"), 0.005f);
}

// An amount of 0.004 stays below a cent, so no daily sum joins the list and the single event is
// the impression itself.
TEST(AdRevenue, MediationImpressionGoesToAllThreeServices) {
  AdWorld world;
  auto impression = mediationImpression(0.004);
  MediationRevenuePaid("callback-unit", &impression);
  ASSERT_EQ(world.analytics.events.size(), 1u);
  const auto& event = world.analytics.events[0];
  EXPECT_EQ(event.name, "ad_impression");
  std::vector<std::string> names;
  for (const auto& p : event.params) names.push_back(p.name);
  // The order of the parameters is fixed as well as their names; the check below reads one by its
  // index.
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_format", "currency", "value", "ad_unit_name",
                                             "ad_unit_id", "country", "ad_source", "placement", "network_placement",
                                             "revenue_precision", "creative_identifier", "dsp_name",
                                             "waterfall_info_name"}));
  // Index 4 is ad_unit_name, which carries the unit passed to the callback and not the
  // impression's own adUnitId.
  EXPECT_EQ(std::get<std::string>(event.params[4].value), "callback-unit");
  ASSERT_EQ(world.attribution.records.size(), 1u);
  EXPECT_EQ(world.attribution.records[0].source, "applovin_max_sdk");
  ASSERT_EQ(world.appEvents.events.size(), 1u);
  EXPECT_EQ(world.appEvents.events[0].name, "AdImpression");
  EXPECT_FLOAT_EQ(world.appEvents.events[0].valueToSum, 0.004f);
  EXPECT_TRUE(world.logged("ad_impression: Max"));
}

// The division of micros by a million is done in float. 0.0015f widened to double is not the
// double 0.0015, so the equal and not-equal checks together would catch a change to double
// arithmetic.
TEST(AdRevenue, DirectAmountsAreSinglePrecision) {
  AdWorld world;
  auto impression = directImpression(1500);
  DirectInterstitialRevenuePaid("ca-app-pub-0000000000000000/1000000002", impression);
  ASSERT_EQ(world.analytics.events.size(), 1u);
  EXPECT_EQ(number(world.analytics.events[0].params, "value"), static_cast<double>(0.0015f));
  EXPECT_NE(number(world.analytics.events[0].params, "value"), 0.0015);
  ASSERT_EQ(world.attribution.records.size(), 1u);
  EXPECT_EQ(world.attribution.records[0].revenue, static_cast<double>(1500.f / 1000000.f));
  EXPECT_EQ(world.attribution.records[0].network, "HouseAds");
}

// Without a source name this format leaves out one report and carries on: analytics and app events
// still arrive, and nothing goes to the crash reporter.
TEST(AdRevenue, RectangleWithoutAdapterInfoSkipsOnlyTheAttributionRecord) {
  AdWorld world;
  RectangleRevenuePaid("unit", directImpression(2000, false));
  EXPECT_EQ(world.analytics.events.size(), 1u);
  EXPECT_TRUE(world.attribution.records.empty());
  EXPECT_EQ(world.appEvents.events.size(), 1u);
  EXPECT_TRUE(world.crashes.exceptions.empty());
}

// The same missing name ends the work for this format. Analytics has its event by then, the
// attribution step fails, and app events, which come after it, get nothing. The failure is caught
// and reported, so it does not reach the caller.
TEST(AdRevenue, AppOpenWithoutAdapterInfoStopsAtTheAttributionRecordAndIsReported) {
  AdWorld world;
  auto impression = directImpression(2000, false);
  AppOpenRevenuePaid("unit", &impression);
  EXPECT_EQ(world.analytics.events.size(), 1u);
  EXPECT_TRUE(world.appEvents.events.empty());
  EXPECT_EQ(world.crashes.exceptions.size(), 1u);
  EXPECT_EQ(world.crashes.lines, std::vector<std::string>{"Exception occurred in ad_impression app_open"});
}

// The record holds its values as strings, so 1500 micros must read "0.0015", without trailing
// zeros or float noise. This format sends no app event.
TEST(AdRevenue, NativeOverlayCarriesItsParametersAsTextInTheRecord) {
  AdWorld world;
  auto impression = directImpression(1500);
  NativeOverlayRevenuePaid("native-unit", &impression);
  ASSERT_EQ(world.attribution.records.size(), 1u);
  const auto& record = world.attribution.records[0];
  EXPECT_EQ(record.placement, "native_overlay_menu");
  ASSERT_EQ(record.callbackParameters.size(), 9u);
  EXPECT_EQ(record.callbackParameters[3].first, "value");
  EXPECT_EQ(record.callbackParameters[3].second, "0.0015");
  EXPECT_TRUE(world.appEvents.events.empty());
}

}  // namespace
}  // namespace mb
