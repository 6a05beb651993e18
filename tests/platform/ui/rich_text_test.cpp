/*
 * Checks how markup is split into styled spans and how hex colours are read. Each table row pairs
 * a markup string with the exact spans parseRichText must return, built with small helpers that
 * set one style and leave the rest unset. A tag that is unknown, malformed or closes nothing must
 * come back as literal text, so no input characters vanish silently.
 */
#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace mb::ui {
namespace {

TextSpan span(std::string text) { return {std::move(text), std::nullopt, false, std::nullopt}; }
TextSpan bold(std::string text) { return {std::move(text), std::nullopt, true, std::nullopt}; }
TextSpan colored(std::string text, Color c) { return {std::move(text), c, false, std::nullopt}; }
TextSpan sized(std::string text, float size) { return {std::move(text), std::nullopt, false, size}; }

struct RichCase {
  const char* markup;
  std::vector<TextSpan> spans;
};

class RichTextParser : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParser, Parses) {
  const auto& c = GetParam();
  // The rows have no names, so the markup is printed to tell which one failed.
  EXPECT_EQ(parseRichText(c.markup), c.spans) << c.markup;
}

const Color kRed{1, 0, 0, 1};
// The alpha digits 80 are 128 of 255, about 0.502, not exactly one half.
const Color kHalfGreen{0, 1, 0, 128.f / 255.f};

// Tags need not close in the order they opened: after </b> the y is still red. Nested <b> tags are
// counted, so the first </b> leaves c bold, and neighbouring text of the same style joins into one
// span, "abc".
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextParser,
    ::testing::Values(
        RichCase{"", {}}, RichCase{"plain text", {span("plain text")}},
        RichCase{"<b>bold</b> text", {bold("bold"), span(" text")}},
        RichCase{"<color=#FF0000>red</color>!", {colored("red", kRed), span("!")}},
        RichCase{"<color=#00ff0080>half</color>", {colored("half", kHalfGreen)}},
        RichCase{"<size=48>big</size> small", {sized("big", 48), span(" small")}},
        RichCase{"<b>runs to the end", {bold("runs to the end")}},
        RichCase{"<b><color=#FF0000>x</b>y</color>",
                 {{"x", kRed, true, std::nullopt}, colored("y", kRed)}},
        RichCase{"<b>a<b>b</b>c</b>d", {bold("abc"), span("d")}},
        // Shown as text: closing tags with nothing open, unknown tags, malformed tags.
        RichCase{"a</b>c", {span("a</b>c")}}, RichCase{"x</color></size>", {span("x</color></size>")}},
        RichCase{"<i>italic</i>", {span("<i>italic</i>")}},
        RichCase{"<color=red>x</color>", {span("<color=red>x</color>")}},
        RichCase{"<color=#12345>x", {span("<color=#12345>x")}},
        RichCase{"<size=0>x</size>", {span("<size=0>x</size>")}}, RichCase{"1 < 2 > 0", {span("1 < 2 > 0")}},
        RichCase{"<<b>x</b>>", {span("<"), bold("x"), span(">")}},
        RichCase{"<b>bold</b></b>", {bold("bold"), span("</b>")}}));

// Six digits give alpha 1; with eight, the last two are the alpha. The # is required.
TEST(HexColor, AcceptsSixOrEightDigits) {
  EXPECT_EQ(parseHexColor("#336699"), (Color{0x33 / 255.f, 0x66 / 255.f, 0x99 / 255.f, 1}));
  EXPECT_EQ(parseHexColor("#FFFFFF00"), (Color{1, 1, 1, 0}));
  EXPECT_FALSE(parseHexColor("336699"));
  EXPECT_FALSE(parseHexColor("#33669"));
  EXPECT_FALSE(parseHexColor("#GG6699"));
}

}  // namespace
}  // namespace mb::ui
