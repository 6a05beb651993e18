/*
 * Turns one paid impression into a log line, an analytics event, an attribution record and an app
 * event, though not each handler sends all four. Direct-network handlers share directParams() and
 * compute amounts from integer micros, while the mediation handler takes a ready amount and also
 * feeds a running sum kept in the prefs. The order of the calls matters: guarded() stops at the
 * first exception, and whatever was sent before it stays sent.
 */
#include "ads/ad_revenue.h"

#include <exception>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "platform/sdk/sdk_services.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"

namespace mb {

namespace {

constexpr const char* kRevenueCacheKey = "TroasCache";
constexpr double kCacheThreshold = 0.01;

using sdk::Param;
using sdk::Params;

// Makes a real std::string, so that a literal lands in the string alternative of a parameter's
// value, which logFirst() and the native overlay's copy read.
std::string text(std::string_view s) { return std::string(s); }

// Runs `report`; a failure goes to the crash reporter, followed by `line` when there is one.
template <class F>
void guarded(const char* line, F&& report) {
  // Because `e` is a reference, typeid gives the type that was thrown and not std::exception.
  try {
    report();
  } catch (const std::exception& e) {
    sdk::crashReporter().recordException(typeid(e).name(), e.what());
    if (line) sdk::crashReporter().log(line);
  }
}

// Needs a non-empty list whose first value is a string, otherwise std::get throws. Both parameter
// lists passed here start with "ad_platform" for that reason.
void logFirst(const Params& params) {
  log::error("ad_impression: " + std::get<std::string>(params.front().value));
}

void appEvent(const char* contentType, double amount) {
  sdk::appEvents().logEvent("AdImpression", static_cast<float>(amount),
                            {{"fb_content_type", text(contentType)}, {"fb_currency", text("USD")},
                             {"fb_max_rating_value", amount}});
}

// Keep "ad_platform" first for logFirst(), and keep each value a string or a double: the native
// overlay handler converts whatever is not a string with std::get<double>, which throws on another
// type.
Params directParams(const char* format, const std::string& unit, const char* placement, const sdk::AdImpression& v) {
  return {{"ad_platform", text("admob")},   {"ad_format", text(format)},
          {"currency", v.currencyCode},     {"value", DirectAmount(v.valueMicros)},
          {"ad_unit_name", unit},           {"ad_unit_id", unit},
          {"ad_source", text("admob")},     {"placement", text(placement)},
          {"revenue_precision", text(sdk::precisionName(v.precision))}};
}

// Attribution for app-open, interstitial and rectangle: micros / 1 000 000 in single precision, by the
// loaded adapter's ad source, which must be there.
sdk::AdRevenue directRecord(const sdk::AdImpression& v) {
  // The throw ends the calling handler's guarded block, so the app event that would follow is not
  // sent.
  if (!v.adSourceName) throw std::runtime_error("the ad has no loaded adapter information");
  sdk::AdRevenue r;
  r.source = "admob_sdk";
  // 2500 micros give 0.0025. A float holds whole numbers exactly up to 16,777,216, so amounts
  // above about 16.78 units may already be rounded by the cast.
  r.revenue = static_cast<float>(v.valueMicros) / 1000000.f;
  r.currency = v.currencyCode;
  r.network = *v.adSourceName;
  return r;
}

// A stored 0.004 plus 0.005 stays below the threshold and 0.009 is kept; a further 0.005 makes
// 0.014, which is sent whole, and the store returns to 0. Saving on each call keeps a partial sum
// across restarts.
void addToRevenueCache(double revenue) {
  auto& prefs = store::prefs();
  double sum = revenue + static_cast<double>(prefs.getFloat(kRevenueCacheKey, 0.f));
  if (sum >= kCacheThreshold) {
    sdk::analytics().logEvent("Daily_Ads_Revenue", {{"revenue", sum}, {"currency", text("USD")}});
    sum = 0;
  }
  prefs.setFloat(kRevenueCacheKey, static_cast<float>(sum));
  prefs.save();
}

// Stream defaults give six significant digits: 0.0025 stays "0.0025", 1234567 becomes
// "1.23457e+06".
std::string defaultText(double number) {
  std::ostringstream out;
  out << number;
  return out.str();
}

}  // namespace

// Widening to double at the end does not win back precision, so the result carries the rounding of
// a float.
double DirectAmount(int64_t valueMicros) {
  float amount = static_cast<float>(valueMicros) * 0.000001f;
  return amount;
}

// A null record or a negative revenue is dropped before anything is sent; zero is reported.
void MediationRevenuePaid(const std::string& adUnitId, const sdk::AdImpression* info) {
  if (!info || info->revenue < 0) return;
  const auto& i = *info;
  guarded("Exception occurred in ad_impression Max", [&] {
    Params params{{"ad_platform", text("Max")},
                  {"ad_format", i.format},
                  {"currency", text("USD")},
                  {"value", i.revenue},
                  {"ad_unit_name", adUnitId},
                  {"ad_unit_id", i.adUnitId},
                  {"country", i.country},
                  {"ad_source", i.networkName},
                  {"placement", i.placement},
                  {"network_placement", i.networkPlacement},
                  {"revenue_precision", i.revenuePrecision},
                  {"creative_identifier", i.creativeId},
                  {"dsp_name", i.dspName},
                  {"waterfall_info_name", i.waterfallName}};
    logFirst(params);
    sdk::analytics().logEvent("ad_impression", params);
    sdk::AdRevenue record;
    record.source = "applovin_max_sdk";
    record.revenue = i.revenue;
    record.currency = "USD";
    record.network = i.networkName;
    record.unit = i.adUnitId;
    record.placement = i.placement;
    sdk::attribution().trackAdRevenue(record);
    appEvent("Max", i.revenue);
  });
  // Stands outside the guarded block, so the sum grows even when a report above has failed.
  addToRevenueCache(i.revenue);
}

void AppOpenRevenuePaid(const std::string& adUnitId, const sdk::AdImpression* value) {
  if (!value) return;
  const auto& v = *value;
  guarded("Exception occurred in ad_impression app_open", [&] {
    auto params = directParams("app_open", adUnitId, "open_game", v);
    logFirst(params);
    sdk::analytics().logEvent("ad_impression", params);
    // Comes after the analytics event, so an impression without an ad source loses the attribution
    // record and the app event but keeps "ad_impression".
    sdk::attribution().trackAdRevenue(directRecord(v));
    appEvent("open_admob", DirectAmount(v.valueMicros));
    log::error("App open ad paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".");
  });
}

void DirectInterstitialRevenuePaid(const std::string& adUnitId, const sdk::AdImpression& v) {
  guarded("Exception occurred in ad_impression interstitial for play", [&] {
    log::info("Interstitial admob paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".");
    auto params = directParams("interstitial", adUnitId, "first_play", v);
    logFirst(params);
    sdk::analytics().logEvent("ad_impression", params);
    sdk::attribution().trackAdRevenue(directRecord(v));
    appEvent("interstitial_admob_for_15s", DirectAmount(v.valueMicros));
  });
}

void RectangleRevenuePaid(const std::string& adUnitId, const sdk::AdImpression& v) {
  guarded("Exception occurred in ad_impression rectangle_banner", [&] {
    auto params = directParams("rectangle_banner", adUnitId, "app_banner_rectangle", v);
    logFirst(params);
    sdk::analytics().logEvent("ad_impression", params);
    // Testing the ad source first avoids the throw in directRecord(), so the app event below still
    // goes out without one.
    if (v.adSourceName) sdk::attribution().trackAdRevenue(directRecord(v));
    appEvent("banner_rectangle_admob", DirectAmount(v.valueMicros));
  });
}

// Builds its own record with a fixed network name, so it needs no ad source. It sends no app
// event, and a failure is recorded without an extra log line.
void NativeOverlayRevenuePaid(const std::string& adUnitId, const sdk::AdImpression* value) {
  if (!value) return;
  const auto& v = *value;
  guarded(nullptr, [&] {
    auto params = directParams("native_overlay", adUnitId, "native_overlay_menu", v);
    sdk::analytics().logEvent("ad_impression", params);
    sdk::AdRevenue record;
    record.source = "admob_sdk";
    record.revenue = DirectAmount(v.valueMicros);
    record.currency = v.currencyCode;
    record.network = "admob";
    record.unit = adUnitId;
    record.placement = "native_overlay_menu";
    // The attribution record carries the analytics parameters again as text, with numbers passed
    // through defaultText().
    for (const auto& p : params) {
      auto* s = std::get_if<std::string>(&p.value);
      record.callbackParameters.emplace_back(p.name, s ? *s : defaultText(std::get<double>(p.value)));
    }
    sdk::attribution().trackAdRevenue(record);
  });
}

}  // namespace mb
