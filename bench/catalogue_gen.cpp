/*
 * Grows the built-in catalogue to a requested size by parsing its JSON, cycling through its memes
 * and dumping the result, which is then written into a data folder; a failed parse or an empty
 * catalogue gives an empty text, and nothing is written.
 */
#include "catalogue_gen.h"

#include <fstream>
#include <sstream>

#include "catalogue/meme_manager_data.h"
#include "catalogue/meme_wrapper.h"

namespace mb::bench {

namespace {

std::string builtInText() {
  std::ifstream in(std::filesystem::path(MEMEBOARD_SOURCE_DIR) / "assets" / "memeData_online.json");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string makeCatalogueJson(size_t memes) {
  store::Result<MemeWrapper> builtIn = MemeWrapper::Parse(builtInText());
  if (!builtIn || builtIn->elements.empty()) return {};
  const std::vector<MemeElement>& pattern = builtIn->elements;
  std::vector<MemeElement> out;
  out.reserve(memes);
  for (size_t i = 0; i < memes; ++i) {
    MemeElement meme = pattern[i % pattern.size()];
    meme.id = int32_t(i);
    // With 10 built-in memes, 0 to 9 keep their captions and meme 25 gets 25 / 10 + 1, so " 3".
    if (i >= pattern.size()) meme.text += " " + std::to_string(i / pattern.size() + 1);
    out.push_back(std::move(meme));
  }
  return MemeWrapper(std::move(out), builtIn->version + 1).Dump();
}

bool writeCatalogue(const std::filesystem::path& dataDir, size_t memes) {
  const std::string text = makeCatalogueJson(memes);
  if (text.empty()) return false;
  std::filesystem::create_directories(dataDir);
  std::ofstream out(dataDir / MemeManagerData::kStoredFileName, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing here lets a failed buffered write show in the result; the destructor would drop it.
  return bool(out.flush());
}

}  // namespace mb::bench
