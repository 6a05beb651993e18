// Search and names against a small catalogue: accents, case, another language's caption, a picture
// tile's name, no match; ids and whole captions for a name, and the closest captions when none matches.
#include "catalogue/meme_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb {
namespace {

using Found = std::vector<size_t>;

MemeList catalogue() {
  MemeList memes(5);
  memes[0].text = "Air Horn";
  memes[0].captions = {{"French", "Klaxon à air"}, {"German", "Drucklufthorn"}};
  memes[1].text = "Déjà Vu";
  memes[2].text = "Oh no no no";
  memes[2].captions = {{"Vietnamese", "Ôi không"}, {"Russian", "О нет"}};
  memes[3].imagePath = "Meme/sad_trombone";  // a picture tile: its caption is its picture's name
  memes[4].text = "Straße";
  for (size_t i = 0; i < memes.size(); ++i) memes[i].id = static_cast<int32_t>(i);
  return memes;
}

TEST(MemeSearch, QueriesMatchPartsOfTheLocalOrEnglishCaption) {
  const MemeList memes = catalogue();
  struct Case {
    const char* language;
    const char* query;
    Found found;
  };
  const Case cases[] = {
      {"English", "horn", {0}},
      {"English", "HORN", {0}},
      {"English", "deja", {1}},          // accents in the caption
      {"English", "DÉJÀ", {1}},          // accents in the query
      {"English", "no", {2}},            // "Oh no no no"; nothing else holds "no"
      {"French", "klaxon", {0}},         // the current language's caption
      {"French", "horn", {0}},           // and still the English one
      {"English", "klaxon", {}},         // another language's caption is not searched
      {"Vietnamese", "oi khong", {2}},   // Vietnamese without its marks
      {"Russian", "нет", {2}},
      {"English", "trombone", {3}},      // a picture tile's name
      {"English", "strasse", {4}},
      {"English", "  horn ", {0}},       // blanks around the query
      {"English", "", {}},
      {"English", "   ", {}},
      {"English", "zzz", {}},
  };
  for (const Case& c : cases) {
    MemeSearch search;
    search.Index(memes, c.language);
    EXPECT_EQ(search.Find(c.query), c.found) << c.language << ": \"" << c.query << "\"";
  }
}

TEST(MemeSearch, ReindexesWhenTheLanguageChanges) {
  const MemeList memes = catalogue();
  MemeSearch search;
  search.Index(memes, "English");
  EXPECT_EQ(search.Find("druck"), Found{});
  search.Index(memes, "German");
  EXPECT_EQ(search.Find("druck"), Found{0});
}

TEST(MemesNamed, AnIdOrAWholeCaptionInAnyLanguage) {
  const MemeList memes = catalogue();
  struct Case {
    const char* name;
    Found found;
  };
  const Case cases[] = {{"2", {2}},       {"air horn", {0}}, {"KLAXON A AIR", {0}}, {"о нет", {2}},
                        {"deja vu", {1}}, {"horn", {}},      {"9", {}},             {"", {}}};
  for (const Case& c : cases) EXPECT_EQ(MemesNamed(memes, c.name), c.found) << c.name;
}

TEST(MemesNamed, ClosestCaptionsListTheNearestFirst) {
  const MemeList memes = catalogue();
  const auto closest = ClosestCaptions(memes, "air hron", 3);
  ASSERT_EQ(closest.size(), 3u);
  EXPECT_EQ(closest.front(), "Air Horn");
  EXPECT_EQ(ClosestCaptions(memes, "drucklufthron", 1), (std::vector<std::string>{"Air Horn"})) << "any language";
  EXPECT_EQ(ClosestCaptions(memes, "trombone", 1), (std::vector<std::string>{"sad trombone"}));
}

}  // namespace
}  // namespace mb
