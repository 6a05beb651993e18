/*
 * Turns the XML table into one key-to-text map per language and answers lookups from those maps. A
 * load runs in two stages: AddDictionary collects the rows in `dictionary`, then buildLanguageMaps
 * turns them into columns in `data`, with the "KEY" row naming the languages. SetLanguage points
 * currentLanguageData at one of those maps and tells the subscribers, so a load has to come before
 * a selection that should show texts. The records in m_LocalizingData are read separately, and no
 * lookup here uses them.
 */
#include "localization/custom_localization.h"

#include <algorithm>
#include <charconv>

#include "localization/language_font_table.h"
#include "platform/store/log.h"
#include "platform/store/resources.h"

namespace mb {

const std::map<std::string, LanguageType, std::less<>> CustomLocalization::languageTypeTable = {
    {"English", LanguageType::ENGLISH},   {"Vietnamese", LanguageType::VIETNAMESE},
    {"French", LanguageType::FRENCH},     {"Japanese", LanguageType::JAPANESE},
    {"Korean", LanguageType::KOREAN},     {"Chinese", LanguageType::CHINESE},
    {"Dutch", LanguageType::DUTCH},       {"German", LanguageType::GERMAN},
    {"Italian", LanguageType::ITALIAN},   {"Portuguese", LanguageType::PORTUGUESE},
    {"Russian", LanguageType::RUSSIAN},   {"Spanish", LanguageType::SPANISH},
    {"India", LanguageType::INDIA},       {"Turkey", LanguageType::TURKEY},
};
OrderedMap<std::string, CustomLocalization::Row> CustomLocalization::dictionary;
OrderedMap<LanguageType, std::shared_ptr<CustomLocalization::TextMap>> CustomLocalization::data;
std::shared_ptr<const CustomLocalization::TextMap> CustomLocalization::currentLanguageData;
Font CustomLocalization::currentFont;
LanguageType CustomLocalization::currentLanguage = LanguageType::UNKNOWN;
Event<LanguageType> CustomLocalization::UpdateLanguageEvent;
std::vector<LocalizingT> CustomLocalization::m_LocalizingData;

namespace {

// The parser also takes several top-level elements; a well-formed document holds exactly one.
bool hasOneRootElement(const std::vector<store::XmlNode>& top) {
  return std::count_if(top.begin(), top.end(), [](const store::XmlNode& node) { return node.isElement(); }) == 1;
}

// Fills `data` from `dictionary`; an error text stops the load where it arose.
std::optional<std::string> buildLanguageMaps() {
  // Looked up by key, so the header row may stand anywhere among the rows. It is also walked below
  // like the others, which makes "KEY" itself a key whose text is the column's name.
  const CustomLocalization::Row* header = CustomLocalization::dictionary.find("KEY");
  if (!header) return "the table has no \"KEY\" row";
  for (const auto& [key, row] : CustomLocalization::dictionary) {
    for (size_t i = 0; i < row.size(); ++i) {
      // A row may be shorter than the header: its key is then absent from the remaining languages.
      // A longer one has no language for its extra text and ends the load.
      if (i >= header->size()) return "row \"" + key + "\" has more columns than the \"KEY\" row";
      const std::string name = (*header)[i].value_or("");
      auto language = CustomLocalization::languageTypeTable.find(name);
      if (language == CustomLocalization::languageTypeTable.end())
        return "column " + std::to_string(i) + " names no known language: \"" + name + "\"";
      auto* map = CustomLocalization::data.find(language->second);
      if (!map) {
        CustomLocalization::data.add(language->second, std::make_shared<CustomLocalization::TextMap>());
        map = CustomLocalization::data.find(language->second);
      }
      // Dictionary keys are unique, so a key can already be in this map only when an earlier
      // column of the same row had the same language.
      if (!(*map)->add(key, row[i])) return "the language \"" + name + "\" is named by two columns";
    }
  }
  return std::nullopt;
}

}  // namespace

void CustomLocalization::Load() {
  std::optional<std::string> text = store::resources().loadText("language");
  LoadXML(text ? std::string_view(*text) : std::string_view());
}

bool CustomLocalization::LoadXML(std::string_view xmlString) {
  if (xmlString.empty()) return false;
  auto document = store::XmlDocument::parse(xmlString);
  std::vector<store::XmlNode> top;
  if (document) top = document->children();
  if (!document || !hasOneRootElement(top)) {
    log::error("the language table is not well-formed XML: " +
               (document ? std::string("it needs exactly one root element") : document.error()));
    return false;
  }
  // The XML declaration is expected to take slot 0 and the table slot 1; a document with the root
  // element alone has one node and is refused.
  if (top.size() < 2) return false;
  const store::XmlNode& table = top[1];
  if (table.childCount() < 2) return false;

  // Nothing is cleared until the document has passed the checks above, so refused text leaves the
  // loaded table in place.
  dictionary.clear();
  for (const store::XmlNode& row : table.children()) AddDictionary(row);

  data.clear();
  if (auto error = buildLanguageMaps()) {
    log::error("the language table cannot be loaded: " + *error);
    return false;
  }
  SetLanguage("", LanguageType::ENGLISH);
  return true;
}

void CustomLocalization::AddDictionary(const store::XmlNode& node) {
  if (node.isComment()) return;
  std::vector<store::XmlNode> columns = node.children();
  // Sized up front with empty slots, so that a comment keeps its index and later texts stay under
  // their own header.
  Row row(columns.size());
  for (size_t i = 0; i < columns.size(); ++i)
    if (!columns[i].isComment()) row[i] = columns[i].innerXml();
  std::optional<std::string> key = node.attribute("key");
  std::string failure;
  if (!key)
    failure = "the row has no \"key\" attribute";
  else if (!dictionary.add(*key, std::move(row)))
    failure = "the key \"" + *key + "\" is already in the table";
  if (!failure.empty()) log::error("Node: " + node.outerXml() + "ex" + failure);
}

void CustomLocalization::SetLanguage(std::string_view, LanguageType languageType) {
  // The choice is recorded even when the language has no column; lookups then give none and no
  // event is raised.
  currentLanguage = languageType;
  const auto* map = data.find(languageType);
  if (!map) {
    currentLanguageData.reset();
    return;
  }
  // Set before the event, because labels answer it by calling Get, which reads this map.
  currentLanguageData = *map;
  if (UpdateLanguageEvent.hasSubscribers()) UpdateLanguageEvent(languageType);
}

std::string CustomLocalization::LanguageName(LanguageType languageType) {
  for (const auto& [name, type] : languageTypeTable)
    if (type == languageType) return name;
  return "";
}

std::optional<std::string> CustomLocalization::Get(std::string_view key) {
  if (!currentLanguageData) return std::nullopt;
  const auto* text = currentLanguageData->find(std::string(key));
  return text ? *text : std::nullopt;
}

std::optional<std::string> CustomLocalization::Get(std::string_view key, LanguageType languageType) {
  const auto* map = data.find(languageType);
  if (!map) return std::nullopt;
  const auto* text = (*map)->find(std::string(key));
  return text ? *text : std::nullopt;
}

std::optional<std::string> CustomLocalization::GetKey(std::string_view value, LanguageType& language) {
  for (const auto& [type, map] : data) {
    // The header row takes part too: with columns English and French, "French" gives "KEY" and
    // FRENCH unless an earlier text equals it.
    for (const auto& [key, text] : *map) {
      if (text && *text == value) {
        language = type;
        return key;
      }
    }
  }
  language = LanguageType::UNKNOWN;
  return std::nullopt;
}

Font CustomLocalization::GetFont(LanguageType languageType) {
  return LanguageFontTable::Instance().GetFont(languageType);
}

namespace {

// The pieces are views into `text`, which must outlive them. Splitting "a||b" at '|' gives "a", ""
// and "b"; empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  while (true) {
    size_t end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) return parts;
    begin = end + 1;
  }
}

std::optional<LocalizingT> parseLine(std::string_view line) {
  std::vector<std::string_view> fields = split(line, '|');
  // The index and ten texts make eleven fields; further ones are ignored, and `ar` stays empty.
  if (fields.size() < 11) return std::nullopt;
  LocalizingT record;
  std::string_view number = fields[0];
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), record.index);
  // The number must fill its field: "12" passes, while "12x", " 12" and an empty field are
  // refused.
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  std::string* texts[] = {&record.kor, &record.eng, &record.ja, &record.zh_TW, &record.zh_CN,
                          &record.de,  &record.fr,  &record.ru, &record.hi,    &record.pl};
  for (size_t i = 0; i < 10; ++i) *texts[i] = std::string(fields[i + 1]);
  return record;
}

}  // namespace

void CustomLocalization::Load_LocalizingTable() {
  m_LocalizingData.clear();
  std::optional<std::string> text = store::resources().loadText("table/Text");
  if (!text) {
    log::error("Error :0  Load_LocalizingTable");
    return;
  }
  std::vector<std::string_view> lines = split(*text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    // Text ending in a newline yields a last empty piece, so a complete file also ends here,
    // without an error.
    if (lines[i].empty()) return;
    std::optional<LocalizingT> record = parseLine(lines[i]);
    if (!record) {
      log::error("Error :" + std::to_string(i) + "  Load_LocalizingTable");
      return;
    }
    m_LocalizingData.push_back(std::move(*record));
  }
}

}  // namespace mb
