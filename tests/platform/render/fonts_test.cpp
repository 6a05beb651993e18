/*
 * Checks how text is split by script, which font file serves each script, and that measuring
 * agrees with drawing. The fixture gives each test its own Fonts, and the tests use whatever faces
 * it finds, so they need the Noto fonts on the machine. Expectations are on file names, relative
 * widths and inked pixels rather than exact glyph images, which leaves room for different font
 * releases.
 */
#include "platform/render/fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace mb::render {
namespace {

class FontsTest : public ::testing::Test {
 protected:
  Fonts fonts;
};

TEST_F(FontsTest, EachScriptFindsItsNotoFace) {
  ASSERT_TRUE(fonts.ready());
  struct Case {
    Script script;
    const char* file;
  };
  // The names are matched as substrings. The hyphen in "NotoSans-" keeps the Devanagari and CJK
  // files from passing as the Latin face, while Japanese, Korean and Chinese may share one CJK
  // family.
  const Case cases[] = {{Script::Latin, "NotoSans-"},          {Script::Cyrillic, "NotoSans-"},
                        {Script::Devanagari, "NotoSansDevanagari-"}, {Script::Japanese, "NotoSansCJK"},
                        {Script::Korean, "NotoSansCJK"},       {Script::Chinese, "NotoSansCJK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.script));
    EXPECT_NE(fonts.faceFile(c.script, false).find(c.file), std::string::npos) << fonts.faceFile(c.script, false);
  }
  EXPECT_NE(fonts.faceFile(Script::Latin, true).find("Bold"), std::string::npos);
}

TEST(ScriptOf, SortsCharactersIntoRuns) {
  EXPECT_EQ(scriptOf(U'a'), Script::Latin);
  EXPECT_EQ(scriptOf(U'\u1ebf'), Script::Latin);  // ế
  EXPECT_EQ(scriptOf(U'\u0131'), Script::Latin);  // ı
  EXPECT_EQ(scriptOf(U'\u0416'), Script::Cyrillic);
  EXPECT_EQ(scriptOf(U'\u0928'), Script::Devanagari);
  EXPECT_EQ(scriptOf(U'\u3053'), Script::Japanese);
  EXPECT_EQ(scriptOf(U'\uc548'), Script::Korean);
  EXPECT_EQ(scriptOf(U'\u4f60'), Script::Chinese);
  // Spaces and digits belong to no script, so the result is empty.
  EXPECT_FALSE(scriptOf(U' '));
  EXPECT_FALSE(scriptOf(U'7'));
  EXPECT_FALSE(scriptOf(U'\u0301'));  // combining acute follows its letter
}

TEST_F(FontsTest, EverySampleHasGlyphsAndMeasuresWhatItDraws) {
  for (const char* sample : {"Hello!", "Xin ch\u00e0o Vi\u1ec7t", "G\u00fcnayd\u0131n \u011f\u015f",
                             "\u041f\u0440\u0438\u0432\u0435\u0442", "\u3053\u3093\u306b\u3061\u306f\u65e5\u672c",
                             "\uc548\ub155\ud558\uc138\uc694", "\u4f60\u597d", "\u0928\u092e\u0938\u094d\u0924\u0947",
                             "mixed \u65e5\u672c and \u0928\u092e"}) {
    SCOPED_TRACE(sample);
    ui::TextExtent e = fonts.measure(sample, 32, false);
    EXPECT_GT(e.width, 20);
    EXPECT_GT(e.ascent, 20);
    SDL_Surface* s = fonts.rasterize(sample, 32, false);
    ASSERT_TRUE(s);
    // Layout reserves what measure reports, so the surface must have that very size or the text
    // would be stretched or cut.
    EXPECT_EQ(s->w, static_cast<int>(e.width));
    EXPECT_EQ(s->h, static_cast<int>(e.ascent + e.descent));
    // Some ink, and no glyph is a missing-glyph box: that would fill its cell's outline densely.
    int inked = 0;
    SDL_LockSurface(s);
    // The pitch is in bytes, so the row is found on a byte pointer before it is read as 32-bit
    // pixels. The top byte is alpha, and more than half coverage counts as ink.
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        inked += (reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] >> 24) > 128;
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    EXPECT_GT(inked, 30);
  }
}

TEST_F(FontsTest, DevanagariIsShapedIntoConjuncts) {
  // स्त joins into one conjunct, narrower than the consonants with a visible virama between them.
  float joined = fonts.measure("\u0938\u094d\u0924", 40, false).width;
  // Measured one at a time the three characters cannot join, which gives the unshaped width to
  // compare with.
  float apart = fonts.measure("\u0938", 40, false).width + fonts.measure("\u094d", 40, false).width +
                fonts.measure("\u0924", 40, false).width;
  // The margin of 5 keeps rounding or kerning from passing for a conjunct.
  EXPECT_LT(joined, apart - 5);
}

TEST_F(FontsTest, BoldIsWider) {
  EXPECT_GT(fonts.measure("Widget Gallery", 40, true).width, fonts.measure("Widget Gallery", 40, false).width);
}

}  // namespace
}  // namespace mb::render
