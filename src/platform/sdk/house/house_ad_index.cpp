/*
 * Turns the index bytes into a list of ads, tolerating bad entries but not a bad document.
 * parseHouseAdIndex() returns an error when the JSON or its "ads" array is unusable; otherwise
 * readAd() checks one entry at a time and gives the reason for a rejection, which goes to the log.
 * find() then serves the first ad of a format in document order.
 */
#include "platform/sdk/house/house_ad_index.h"

#include <cctype>
#include <cmath>

#include "platform/store/json.h"
#include "platform/store/log.h"

namespace mb::sdk {

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Unsigned, because where char is signed a UTF-8 byte such as 0xC3 would be negative and count
  // as a control character.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

namespace {

bool isPackageId(std::string_view id) {
  if (id.empty()) return false;
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '.' && c != '_') return false;
  return true;
}

std::optional<HouseAd> readAd(const store::Json& entry, std::string& why) {
  HouseAd ad;
  auto format = formatFromKey(entry.getString("format"));
  if (!format) {
    why = "unknown format \"" + entry.getString("format") + "\"";
    return std::nullopt;
  }
  ad.format = *format;
  ad.file = entry.getString("file");
  if (!isPlainFileName(ad.file)) {
    why = "picture \"" + ad.file + "\" is not a plain file name";
    return std::nullopt;
  }
  ad.package = entry.getString("package");
  // An empty package is accepted: the ad still shows, and its click opens no store page.
  if (!ad.package.empty() && !isPackageId(ad.package)) {
    why = "package \"" + ad.package + "\" is not a package id";
    return std::nullopt;
  }
  ad.width = entry.getInt("width");
  ad.height = entry.getInt("height");
  ad.title = entry.getString("title");
  ad.tagline = entry.getString("tagline");
  if (entry["revenue"].isNumber()) {
    double revenue = entry.getDouble("revenue");
    // A negative or non-finite figure leaves the ad unpaid but does not reject the entry.
    if (std::isfinite(revenue) && revenue >= 0) ad.revenue = revenue;
  }
  return ad;
}

}  // namespace

// The pointer leads into ads, so it holds only while that vector is unchanged.
const HouseAd* HouseAdIndex::find(AdFormat format) const {
  for (const auto& ad : ads)
    if (ad.format == format) return &ad;
  return nullptr;
}

store::Result<HouseAdIndex> parseHouseAdIndex(std::string_view bytes) {
  auto doc = store::Json::parse(bytes);
  if (!doc) return store::Error{"house-ad index: " + doc.error()};
  auto list = (*doc)["ads"];
  if (!list.isArray()) return store::Error{"house-ad index: no \"ads\" array"};
  HouseAdIndex index;
  size_t position = 0;
  for (const auto& entry : list) {
    std::string why = "not an object";
    auto ad = entry.isObject() ? readAd(entry, why) : std::nullopt;
    if (ad)
      index.ads.push_back(std::move(*ad));
    else
      log::warning("house-ad index: entry " + std::to_string(position) + " skipped: " + why);
    // Counts skipped entries too, so the warning gives the zero-based place in the document.
    ++position;
  }
  return index;
}

}  // namespace mb::sdk
