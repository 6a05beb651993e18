/*
 * Translates ad formats, precision values and app states into fixed text. The format functions
 * share one table, read by format for keys and labels and by key for the way back. Returned views
 * point at string literals, so they stay valid for the whole run.
 */
#include "platform/sdk/ad_network.h"

namespace mb::sdk {

namespace {
struct FormatNames {
  AdFormat format;
  std::string_view key;
  std::string_view label;
};
// Keys are unique, labels are not: Banner and Collapsible both give "BANNER", so a label can't be
// turned back into a format.
constexpr FormatNames kFormatNames[] = {
    {AdFormat::Interstitial, "interstitial", "INTER"},
    {AdFormat::Rewarded, "rewarded", "REWARDED"},
    {AdFormat::Banner, "banner", "BANNER"},
    {AdFormat::AppOpen, "app_open", "APP_OPEN"},
    {AdFormat::Rectangle, "rectangle_banner", "MREC"},
    {AdFormat::Collapsible, "collapsible_banner", "BANNER"},
    {AdFormat::NativeOverlay, "native_overlay", "NATIVE"},
};

const FormatNames& namesOf(AdFormat format) {
  for (const auto& n : kFormatNames)
    if (n.format == format) return n;
  // A format without a row gets the interstitial names.
  return kFormatNames[0];
}
}  // namespace

std::string_view formatKey(AdFormat format) { return namesOf(format).key; }
std::string_view formatLabel(AdFormat format) { return namesOf(format).label; }

std::optional<AdFormat> formatFromKey(std::string_view key) {
  for (const auto& n : kFormatNames)
    if (n.key == key) return n.format;
  return std::nullopt;
}

std::string_view precisionName(PrecisionType precision) {
  switch (precision) {
    case PrecisionType::Estimated: return "Estimated";
    case PrecisionType::PublisherProvided: return "PublisherProvided";
    case PrecisionType::Precise: return "Precise";
    case PrecisionType::Unknown: break;
  }
  return "Unknown";
}

std::string_view appStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

}  // namespace mb::sdk
