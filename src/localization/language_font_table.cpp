/*
 * Finds the font asset among the packaged text resources on the first Instance call and keeps it
 * for the run. parseTable fills only `data`; BuildDict must follow it to derive the `dict` that
 * GetFont searches.
 */
#include "localization/language_font_table.h"

#include <filesystem>

#include "platform/store/json.h"
#include "platform/store/log.h"
#include "platform/store/resources.h"

namespace mb {

namespace {

constexpr const char* kAssetName = "LanguageFontTable";

std::optional<LanguageFontTable> parseTable(const std::string& path) {
  std::optional<std::string> text = store::resources().loadText(path);
  if (!text) return std::nullopt;
  auto json = store::Json::parse(*text);
  if (!json) {
    log::error("cannot read " + path + ": " + json.error());
    return std::nullopt;
  }
  LanguageFontTable table;
  for (const store::Json& record : (*json)["data"])
    table.data.push_back({static_cast<LanguageType>(record.getInt("key")), record.getString("font")});
  return table;
}

}  // namespace

LanguageFontTable& LanguageFontTable::Instance() {
  if (instance) return *instance;
  // Set before the search, so when no file can be read the empty table stays and later calls do
  // not search again.
  instance = std::make_unique<LanguageFontTable>();
  for (const std::string& path : store::resources().list("", store::Kind::Text)) {
    if (std::filesystem::path(path).filename() != kAssetName) continue;
    if (auto table = parseTable(path)) {
      *instance = std::move(*table);
      break;
    }
  }
  instance->BuildDict();
  return *instance;
}

void LanguageFontTable::BuildDict() {
  dict.clear();
  // emplace keeps the first font when a language is listed twice.
  for (const LanguageWithFont& record : data) dict.emplace(record.key, record.font);
}

Font LanguageFontTable::GetFont(LanguageType language) const {
  auto it = dict.find(language);
  if (it != dict.end()) return it->second;
  return data.empty() ? Font() : data.front().font;
}

}  // namespace mb
