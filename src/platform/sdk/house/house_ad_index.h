// The house-ad index (houseads/index.json on the content server): one entry per ad, with its format,
// its picture (a file name next to the index), texts, the advertised app's package id and an optional
// revenue figure per impression in US dollars.
//
//   {"ads": [{"format": "interstitial", "file": "interstitial.png", "width": 320, "height": 480,
//             "title": "DRUM PAD PARTY", "tagline": "...", "package": "com.memeboard.drumpad",
//             "revenue": 0.004}]}
//
// Entries with an unknown format, a file name that is not a plain name inside the folder, or a package
// id with characters other than letters, digits, "." and "_" are skipped, each with a warning.
// Plain values; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/ad_network.h"
#include "platform/store/result.h"

namespace mb::sdk {

struct HouseAd {
  AdFormat format = AdFormat::Interstitial;
  std::string file;
  int width = 0;
  int height = 0;
  std::string title;
  std::string tagline;
  std::string package;
  std::optional<double> revenue;  // none: impressions are not paid
};

struct HouseAdIndex {
  std::vector<HouseAd> ads;
  // The first ad of the format, if any.
  const HouseAd* find(AdFormat format) const;
};

// Parses the index document; an error when it is not JSON or has no "ads" array.
store::Result<HouseAdIndex> parseHouseAdIndex(std::string_view bytes);

// A plain file name: not empty, no "/", "\\", ":" or control characters, not "." or "..".
bool isPlainFileName(std::string_view name);

}  // namespace mb::sdk
