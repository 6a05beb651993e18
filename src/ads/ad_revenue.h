// Reporting of paid ad impressions: the analytics event "ad_impression", the attribution record and
// the app event "AdImpression" for every impression of either network, and the mediation revenue
// summed under "TroasCache" until it reaches a cent, when "Daily_Ads_Revenue" carries the sum.
//
// Each handler is one guarded block: a failure skips the rest of it and goes to the crash reporter,
// never to the ad managers. Main thread only (the networks raise their events there).
#pragma once

#include <string>

#include "platform/sdk/ad_network.h"

namespace mb {

// The mediation network's interstitial, rewarded and banner impressions; `info` null: no record.
void MediationRevenuePaid(const std::string& adUnitId, const sdk::AdImpression* info);

// The direct network's impressions. `adUnitId` is the unit the manager loaded.
void AppOpenRevenuePaid(const std::string& adUnitId, const sdk::AdImpression* value);
void DirectInterstitialRevenuePaid(const std::string& adUnitId, const sdk::AdImpression& value);
void RectangleRevenuePaid(const std::string& adUnitId, const sdk::AdImpression& value);
void NativeOverlayRevenuePaid(const std::string& adUnitId, const sdk::AdImpression* value);

// micros x 0.000001 in single precision, as the networks' own SDK code does it.
double DirectAmount(int64_t valueMicros);

}  // namespace mb
