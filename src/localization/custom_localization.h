// CustomLocalization: the interface texts of every language, from the XML table "language".
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <table>                                       the second top-level node; its name is not read
//     <row key="KEY"><c>English</c><c>French</c></row>      names the language of each column
//     <row key="hello"><c>Hello &amp; <b>hi</b></c><!-- --><c>Salut</c></row>
//   </table>
// Each child of a row is one column; its text is the child's inner markup, kept as written (so
// "&amp;" stays "&amp;" and nested tags reach the label as tags). A comment column keeps its place
// with no text. Comment rows are skipped; a row without "key" or with a repeated key is logged and
// skipped (the first one wins).
//
// A static class: every member is static. Main thread only. Handlers added or removed while
// UpdateLanguageEvent is raised take effect from the next raise.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/language_type.h"
#include "localization/ordered_map.h"
#include "platform/engine/event.h"
#include "platform/store/xml.h"

namespace mb {

// A font by family name; empty for none.
using Font = std::string;

// One line of the secondary table "table/Text": "index|kor|eng|ja|zh_TW|zh_CN|de|fr|ru|hi|pl".
struct LocalizingT {
  int32_t index = 0;
  std::string kor, eng, ja, zh_TW, zh_CN, de, fr, ru, hi, pl, ar;
};

class CustomLocalization {
 public:
  // Key -> text of one language; a text is none where the table has a comment or no column.
  using TextMap = OrderedMap<std::string, std::optional<std::string>>;
  using Row = std::vector<std::optional<std::string>>;

  CustomLocalization() = delete;

  static const std::map<std::string, LanguageType, std::less<>> languageTypeTable;  // header text -> language
  static OrderedMap<std::string, Row> dictionary;                                 // the rows of the last load
  static OrderedMap<LanguageType, std::shared_ptr<TextMap>> data;                 // in column order
  static std::shared_ptr<const TextMap> currentLanguageData;  // none while the language has no column
  static Font currentFont;                                    // nothing fills it
  static LanguageType currentLanguage;
  static Event<LanguageType> UpdateLanguageEvent;
  static std::vector<LocalizingT> m_LocalizingData;

  // Reads the resource "language" and loads it; a missing resource loads nothing.
  static void Load();
  // True when a table was loaded; it then selects English. Empty text loads nothing.
  static bool LoadXML(std::string_view xmlString);
  // `pos` tags the caller and has no effect. Raises the event when the language has a column.
  static void SetLanguage(std::string_view pos, LanguageType languageType);

  static std::optional<std::string> Get(std::string_view key);
  // The table's column name of a language ("French"); empty for UNKNOWN.
  static std::string LanguageName(LanguageType languageType);
  static std::optional<std::string> Get(std::string_view key, LanguageType languageType);
  // The first key whose text equals `value`, walking languages in column order; none and UNKNOWN
  // when no text matches.
  static std::optional<std::string> GetKey(std::string_view value, LanguageType& language);

  static Font GetFont() { return currentFont; }
  static Font GetFont(LanguageType languageType);

  // Reads "table/Text" into m_LocalizingData, stopping at the first empty line or bad line.
  static void Load_LocalizingTable();

 private:
  // Stores one row of the table into `dictionary`.
  static void AddDictionary(const store::XmlNode& node);
};

}  // namespace mb
