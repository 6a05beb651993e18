// Captions in other languages: read from the catalogue, written back unchanged, entries that are no
// text skipped; the English caption falls back to a picture tile's name.
#include <gtest/gtest.h>

#include "catalogue/meme_wrapper.h"

namespace mb {
namespace {

TEST(MemeCaptions, ReadWrittenBackAndLookedUpByLanguage) {
  auto parsed = MemeWrapper::Parse(R"({"version": 1, "elements": [
      {"text": "Air Horn", "captions": {"French": "Klaxon", "German": 7}},
      {"imagePath": "Meme/sad_trombone", "captions": "none"}]})");
  ASSERT_TRUE(parsed) << parsed.error();
  const MemeElement& horn = parsed->elements[0];
  EXPECT_EQ(horn.captions, (std::map<std::string, std::string>{{"French", "Klaxon"}}));
  EXPECT_EQ(horn.Caption("French"), "Klaxon");
  EXPECT_EQ(horn.Caption("German"), "Air Horn");
  EXPECT_EQ(parsed->elements[1].Caption(), "sad trombone");
  EXPECT_TRUE(parsed->elements[1].captions.empty());

  auto again = MemeWrapper::Parse(parsed->Dump());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->elements[0].captions, horn.captions);
  EXPECT_EQ(parsed->Dump().find("captions", parsed->Dump().find("sad_trombone")), std::string::npos)
      << "a meme without captions writes none";
}

}  // namespace
}  // namespace mb
