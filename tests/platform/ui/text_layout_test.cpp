#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/text.h"

namespace mb::ui {
namespace {

// Every character is 10 px wide, a space 5 px; lines are 16 px (12 up, 4 down).
class FixedMeasurer : public TextMeasurer {
 public:
  TextExtent measure(std::string_view text, int pixelSize, bool) override {
    float w = 0;
    for (size_t i = 0; i < text.size();) {
      char32_t cp = nextCodePoint(text, i);
      if (!isCombining(cp)) w += cp == ' ' ? 5.f : 10.f;
    }
    float k = static_cast<float>(pixelSize) / 16.f;
    return {w * k, 12 * k, 4 * k};
  }
};

std::vector<std::string> runTexts(const TextLayout& l) {
  std::vector<std::string> out;
  for (const auto& r : l.runs) out.push_back(r.text);
  return out;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  std::shared_ptr<const TextLayout> lay(std::string_view text, Vec2 box, float scale = 1) {
    return layoutText(text, settings, box, scale, measurer);
  }
  FixedMeasurer measurer;
  TextSettings settings{16, false, false, true, Alignment::TopLeft, 1.f, std::nullopt};
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndPlacesLinesTopDown) {
  auto l = lay("aaaa bbbb cccc", {100, 100});
  EXPECT_EQ(runTexts(*l), (std::vector<std::string>{"aaaa bbbb", "cccc"}));
  EXPECT_EQ(l->lineCount, 2);
  EXPECT_EQ(l->runs[0].box, (Rect{0, 84, 85, 16}));
  EXPECT_EQ(l->runs[1].box, (Rect{0, 68, 40, 16}));
}

TEST_F(TextLayoutTest, AlignsInNinePlaces) {
  struct Case {
    Alignment a;
    Vec2 origin;  // of a 40 x 16 run in a 100 x 100 box
  };
  const Case cases[] = {{Alignment::TopLeft, {0, 84}},     {Alignment::Top, {30, 84}},
                        {Alignment::TopRight, {60, 84}},   {Alignment::Left, {0, 42}},
                        {Alignment::Center, {30, 42}},     {Alignment::Right, {60, 42}},
                        {Alignment::BottomLeft, {0, 0}},   {Alignment::Bottom, {30, 0}},
                        {Alignment::BottomRight, {60, 0}}};
  for (const auto& c : cases) {
    settings.alignment = c.a;
    auto l = lay("abcd", {100, 100});
    SCOPED_TRACE(static_cast<int>(c.a));
    ASSERT_EQ(l->runs.size(), 1u);
    EXPECT_EQ(l->runs[0].box.x, c.origin.x);
    EXPECT_EQ(l->runs[0].box.y, c.origin.y);
  }
}

TEST_F(TextLayoutTest, BreaksOnlyWhereTheLineBreakingRulesAllow) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Willekeurig afspelen", 120, {"Willekeurig", "afspelen"}},
      {"Случайный звук", 100, {"Случайный", "звук"}},
      {"e-mail address", 80, {"e-mail", "address"}},
      {"well-known", 60, {"well-", "known"}},
      {"日本語日本語", 25, {"日本", "語日", "本語"}},
      {"a\nb", 100, {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto l = lay(c.text, {c.width, 100});
    EXPECT_EQ(runTexts(*l), c.lines);
    EXPECT_EQ(l->forcedBreaks, 0);
    EXPECT_EQ(l->fontSize, 16) << "it fits as written";
  }
}

TEST_F(TextLayoutTest, AStyleChangeInsideAWordIsNoPlaceToBreak) {
  settings.richText = true;
  // Broken at the style change it would fit 100 px in two lines at 16 px; whole, it shrinks to 14.
  auto l = lay("<b>Wil</b>lekeurig", {100, 100});
  EXPECT_EQ(l->lineCount, 1);
  EXPECT_EQ(l->fontSize, 14);
  EXPECT_EQ(l->forcedBreaks, 0);
}

TEST_F(TextLayoutTest, AWordTooWideShrinksTheTextBeforeItBreaks) {
  // "Случайный" is 90 px at 16 px: in 60 px it fits whole at 10 px (56 px), not at 11 (62 px).
  auto l = lay("Случайный", {60, 100});
  EXPECT_EQ(l->fontSize, 10);
  EXPECT_EQ(l->lineCount, 1);
  EXPECT_EQ(l->forcedBreaks, 0);

  // Too many lines for the box shrink it too.
  auto tall = lay("aaaa bbbb cccc dddd", {45, 40});
  EXPECT_LT(tall->fontSize, 16);
  EXPECT_LE(tall->size.y, 40);
}

TEST_F(TextLayoutTest, OnlyAWordTooWideAtHalfSizeIsBrokenBetweenClusters) {
  // न म स्ते: the conjunct after the virama and the vowel sign stay with their consonant.
  auto deva = lay("नमस्ते", {5, 100});
  EXPECT_EQ(runTexts(*deva), (std::vector<std::string>{"न", "म", "स्ते"}));
  EXPECT_EQ(deva->fontSize, 8) << "shrunk as far as it goes first";
  EXPECT_EQ(deva->forcedBreaks, 2);
}

TEST_F(TextLayoutTest, BestFitPrefersASmallerSizeToABrokenWord) {
  settings.bestFit = std::pair{8.f, 40.f};
  // The 11 characters are 144 px at 21 px and 151 px at 22 px: 22 would break the word in 150 px.
  auto l = lay("Willekeurig", {150, 200});
  EXPECT_EQ(l->forcedBreaks, 0);
  EXPECT_EQ(l->lineCount, 1);
  EXPECT_EQ(l->fontSize, 21);
}

TEST_F(TextLayoutTest, RichTextRunsKeepTheirStyle) {
  settings.richText = true;
  auto l = lay("a <color=#ff0000>b</color> <b>c</b>\nd", {200, 100});
  ASSERT_EQ(runTexts(*l), (std::vector<std::string>{"a ", "b", " ", "c", "d"}));
  EXPECT_EQ(l->runs[1].color, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(l->runs[0].color);
  EXPECT_TRUE(l->runs[3].bold);
  EXPECT_EQ(l->lineCount, 2);
  EXPECT_EQ(l->runs[4].box.x, 0);
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  settings.wrap = false;
  settings.bestFit = std::pair{8.f, 80.f};
  // Five characters are 50/16 px per unit of size wide: 32 fits in 100, 33 does not.
  auto l = lay("Hello", {100, 100});
  EXPECT_EQ(l->fontSize, 32);
  EXPECT_EQ(l->runs[0].pixelSize, 32);
}

TEST_F(TextLayoutTest, MeasuresAtThePixelSizeItIsDrawnAt) {
  auto l = lay("ab", {100, 100}, 2.f);
  ASSERT_EQ(l->runs.size(), 1u);
  EXPECT_EQ(l->runs[0].pixelSize, 32);
  EXPECT_FLOAT_EQ(l->runs[0].box.w, 20);  // 40 px at 2 px per unit
}

TEST(LabelCache, ReusesTheLayoutUntilSomethingChanges) {
  Label label("Hello");
  auto first = label.layout({200, 50}, 1);
  EXPECT_EQ(label.layout({200, 50}, 1), first);
  label.setFontSize(20);
  EXPECT_NE(label.layout({200, 50}, 1), first);
  auto second = label.layout({200, 50}, 1);
  EXPECT_NE(label.layout({200, 50}, 0.5f), second);
}

}  // namespace
}  // namespace mb::ui
