// LanguageFontTable: the packaged data asset that maps languages to fonts. Its file is a JSON text
// resource named "LanguageFontTable" anywhere under the resource root:
//   { "data": [ { "key": 53, "font": "Noto Sans" }, ... ] }     key: a LanguageType value
// Main thread only. Nothing in the app needs fonts per language yet; the table is here for the
// lookups of CustomLocalization.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "localization/custom_localization.h"

namespace mb {

struct LanguageWithFont {
  LanguageType key = LanguageType::UNKNOWN;
  Font font;
};

class LanguageFontTable {
 public:
  std::vector<LanguageWithFont> data;
  std::map<LanguageType, Font> dict;

  // The first table among the packaged resources, loaded on first use (an empty table when none).
  static LanguageFontTable& Instance();

  // The font mapped to `language`, else the font of the first record; empty when there is none.
  Font GetFont(LanguageType language) const;

 private:
  void BuildDict();
  static inline std::unique_ptr<LanguageFontTable> instance;
};

}  // namespace mb
