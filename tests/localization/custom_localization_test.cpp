/*
 * Loads small XML tables built in code and checks what the static CustomLocalization then answers:
 * texts by key and language, the current language, the change event and the lookup from a text
 * back to its key. A test joins kHeader with its own rows, table() wraps them in a declaration and
 * a root element, and LoadXML reads the result. Because the loader's state is static, a test loads
 * its own table before it looks up a text. The last two tests leave XML aside, for the line-based
 * table and the colour markup.
 */
#include "localization/custom_localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "localization/color_markup.h"
#include "startup/app_environment.h"

namespace mb {
namespace {

using L = LanguageType;

// The declaration counts as the first top-level node, which makes the table element the second,
// where the loader looks for it.
constexpr const char* kDecl = R"(<?xml version="1.0" encoding="utf-8"?>)";

std::string table(const std::string& rows) { return std::string(kDecl) + "\n<table>\n" + rows + "</table>\n"; }

// Fixes the column order: in later rows the first cell is English, the second French and the third
// German.
const std::string kHeader = R"(<r key="KEY"><c>English</c><c>French</c><c>German</c></r>)";

struct LocalizationTest : ::testing::Test {
  testing::AppEnvironment env;
  // rfind with position 0 can match only at the start of a line, so this counts lines that begin
  // with the error tag. The count covers the environment's whole log, so callers compare it before
  // and after a step.
  size_t errorsSinceStart() const {
    auto lines = env.logLines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [](const std::string& l) { return l.rfind("[error]", 0) == 0; }));
  }
};

TEST_F(LocalizationTest, TableIsTheSecondTopLevelNode) {
  std::string rows = kHeader + R"(<r key="hello"><c>Hello</c><c>Bonjour</c><c>Hallo</c></r>)";
  EXPECT_FALSE(CustomLocalization::LoadXML("<table>" + rows + "</table>")) << "a root-first document loads nothing";
  EXPECT_EQ(CustomLocalization::currentLanguage, L::UNKNOWN);
  EXPECT_FALSE(CustomLocalization::LoadXML(""));
  EXPECT_FALSE(CustomLocalization::LoadXML(table(kHeader))) << "a table needs two child nodes";

  ASSERT_TRUE(CustomLocalization::LoadXML(table(rows)));
  // A successful load selects English here, and Get without a language reads the current one.
  EXPECT_EQ(CustomLocalization::currentLanguage, L::ENGLISH);
  EXPECT_EQ(CustomLocalization::Get("hello"), "Hello");
  EXPECT_EQ(CustomLocalization::Get("hello", L::GERMAN), "Hallo");
}

TEST_F(LocalizationTest, KeyRowTextIsEachLanguagesHeaderName) {
  ASSERT_TRUE(CustomLocalization::LoadXML(table(kHeader + R"(<r key="a"><c>A</c></r>)")));
  EXPECT_EQ(CustomLocalization::Get("KEY"), "English");
  EXPECT_EQ(CustomLocalization::Get("KEY", L::FRENCH), "French");
  EXPECT_EQ(CustomLocalization::Get("KEY", L::GERMAN), "German");
  EXPECT_EQ(CustomLocalization::Get("a", L::FRENCH), std::nullopt) << "a short row has no later columns";
}

TEST_F(LocalizationTest, CommentsAreSkippedRowsAndEmptyColumns) {
  ASSERT_TRUE(CustomLocalization::LoadXML(table(kHeader + R"(
      <!-- a comment row -->
      <r key="bye"><c>Bye</c><!-- no French yet --><c>Tschuss</c></r>)")));
  EXPECT_EQ(CustomLocalization::Get("bye"), "Bye");
  EXPECT_EQ(CustomLocalization::Get("bye", L::FRENCH), std::nullopt);
  EXPECT_EQ(CustomLocalization::Get("bye", L::GERMAN), "Tschuss") << "the comment keeps its column's place";
  EXPECT_FALSE(CustomLocalization::dictionary.contains(""));
  // The two entries are KEY and bye. The comment row has no key and must not be stored under an
  // empty one.
  EXPECT_EQ(CustomLocalization::dictionary.size(), 2u);
}

TEST_F(LocalizationTest, RepeatedOrMissingKeysAreLoggedAndSkipped) {
  ASSERT_TRUE(CustomLocalization::LoadXML(table(kHeader + R"(
      <r key="x"><c>first</c></r>
      <r key="x"><c>second</c></r>
      <r><c>keyless</c></r>
      <r key="y"><c>after</c></r>)")));
  EXPECT_EQ(CustomLocalization::Get("x"), "first");
  EXPECT_EQ(CustomLocalization::Get("y"), "after") << "the load goes on";
  auto lines = env.logLines();
  std::vector<std::string> nodeErrors;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(nodeErrors),
               [](const std::string& l) { return l.rfind("[error] Node: ", 0) == 0; });
  // Two rows are refused, the repeated x and the one without a key, and their lines come in
  // document order.
  ASSERT_EQ(nodeErrors.size(), 2u);
  EXPECT_NE(nodeErrors[0].find("second"), std::string::npos) << "the row's markup is in the line";
  EXPECT_NE(nodeErrors[1].find("keyless"), std::string::npos);
}

TEST_F(LocalizationTest, InnerMarkupIsKeptAsWritten) {
  ASSERT_TRUE(CustomLocalization::LoadXML(table(kHeader + R"(
      <r key="amp"><c>Tom &amp; Jerry &lt;3</c></r>
      <r key="bold"><c>Get <b>10</b> coins</c></r>)")));
  // Cells come back undecoded: a loader that resolved the entities would return Tom & Jerry <3 and
  // fail here.
  EXPECT_EQ(CustomLocalization::Get("amp"), "Tom &amp; Jerry &lt;3");
  EXPECT_EQ(CustomLocalization::Get("bold"), "Get <b>10</b> coins");
}

TEST_F(LocalizationTest, BrokenTablesStopTheLoadWithoutSelectingALanguage) {
  struct Case {
    const char* name;
    std::string xml;
  };
  // Loads as it stands; the parser alone would also take it behind a second root element.
  const std::string loadable = table(kHeader + R"(<r key="a"><c>A</c></r>)");
  // Proves the text good on its own first, so the case with two root elements can fail only
  // because of the extra element.
  ASSERT_TRUE(CustomLocalization::LoadXML(loadable));
  const Case cases[] = {
      {"not well-formed", std::string(kDecl) + "<table><r key=\"KEY\"><c>English</c></r><r>"},
      {"two root elements", "<first/>" + loadable.substr(strlen(kDecl))},
      {"no root element", std::string(kDecl) + "<!-- only a comment -->"},
      {"no KEY row", table(R"(<r key="a"><c>A</c></r><r key="b"><c>B</c></r>)")},
      {"unknown header", table(R"(<r key="KEY"><c>Klingon</c></r><r key="a"><c>A</c></r>)")},
      {"more columns than the header", table(R"(<r key="KEY"><c>English</c></r><r key="a"><c>A</c><c>B</c></r>)")},
      {"a language named twice", table(R"(<r key="KEY"><c>English</c><c>English</c></r><r key="a"><c>A</c></r>)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The successful load above selected English. Without this reset, a broken table that wrongly
    // selected a language could not be told from one that left it alone.
    CustomLocalization::currentLanguage = L::UNKNOWN;
    // Errors add up over the cases, so each is measured from its own start and must add exactly
    // one line.
    size_t before = errorsSinceStart();
    EXPECT_FALSE(CustomLocalization::LoadXML(c.xml));
    EXPECT_EQ(CustomLocalization::currentLanguage, L::UNKNOWN);
    EXPECT_EQ(errorsSinceStart(), before + 1);
  }
}

TEST_F(LocalizationTest, LanguageChangeEventFollowsTheColumns) {
  ASSERT_TRUE(CustomLocalization::LoadXML(table(kHeader + R"(<r key="hi"><c>Hi</c><c>Salut</c></r>)")));
  std::vector<L> raised;
  auto id = CustomLocalization::UpdateLanguageEvent.subscribe([&](L l) { raised.push_back(l); });

  CustomLocalization::SetLanguage("", L::FRENCH);
  CustomLocalization::SetLanguage("PopupLanguageDropDown", L::FRENCH);
  EXPECT_EQ(raised, (std::vector<L>{L::FRENCH, L::FRENCH})) << "raised on every call, also for the current one";
  EXPECT_EQ(CustomLocalization::Get("hi"), "Salut");

  CustomLocalization::SetLanguage("", L::KOREAN);
  EXPECT_EQ(raised.size(), 2u) << "no event for a language without a column";
  EXPECT_EQ(CustomLocalization::currentLanguage, L::KOREAN);
  // The language did change to Korean, so Get now looks for a column that does not exist. Even KEY
  // has no text there.
  EXPECT_EQ(CustomLocalization::Get("hi"), std::nullopt);
  EXPECT_EQ(CustomLocalization::Get("KEY"), std::nullopt);

  // The event is static and the handler holds a reference to the local vector, so it has to be
  // removed before the test returns.
  CustomLocalization::UpdateLanguageEvent.unsubscribe(id);
  CustomLocalization::UpdateLanguageEvent.unsubscribe(id);  // a second removal does nothing
  // English has a column, so this call would raise the event. The count stays at 2 because the
  // handler is gone.
  CustomLocalization::SetLanguage("", L::ENGLISH);
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(LocalizationTest, GetKeyFindsTheFirstLanguageInColumnOrder) {
  ASSERT_TRUE(CustomLocalization::LoadXML(table(kHeader + R"(
      <r key="ok"><c>OK</c><c>OK</c><c>Gut</c></r>
      <r key="gut"><c>Good</c><c>Bon</c><c>Gut</c></r>)")));
  L language = L::UNKNOWN;
  // OK stands in both the English and the French column. English comes first, so it is the
  // language reported.
  EXPECT_EQ(CustomLocalization::GetKey("OK", language), "ok");
  EXPECT_EQ(language, L::ENGLISH);
  // No English or French cell holds Gut, so the search reaches German, where both rows match and
  // ok comes before gut in the document.
  EXPECT_EQ(CustomLocalization::GetKey("Gut", language), "ok") << "keys in document order within a language";
  EXPECT_EQ(language, L::GERMAN);
  EXPECT_EQ(CustomLocalization::GetKey("nope", language), std::nullopt);
  // A miss also resets the output argument, which still held GERMAN from the call before.
  EXPECT_EQ(language, L::UNKNOWN);
}

TEST_F(LocalizationTest, LineTableStopsAtTheFirstEmptyOrBadLine) {
  // The row with index 3 is well formed; only the empty line in front of it keeps it out, which
  // leaves two rows.
  env.addResource("table/Text.txt",
                  "1|k|e|j|zt|zc|d|f|r|h|p\n2|k2|e2|j2|zt2|zc2|d2|f2|r2|h2|p2\n\n3|k|e|j|zt|zc|d|f|r|h|p\n");
  CustomLocalization::Load_LocalizingTable();
  ASSERT_EQ(CustomLocalization::m_LocalizingData.size(), 2u);
  EXPECT_EQ(CustomLocalization::m_LocalizingData[1].index, 2);
  EXPECT_EQ(CustomLocalization::m_LocalizingData[1].eng, "e2");
  EXPECT_EQ(CustomLocalization::m_LocalizingData[1].pl, "p2");

  // The x is not a number, so the load stops after one row. The size falls from 2 to 1, which
  // shows that a new load replaces the earlier rows instead of adding to them.
  env.addResource("table/Text.txt", "1|k|e|j|zt|zc|d|f|r|h|p\nx|k|e|j|zt|zc|d|f|r|h|p\n");
  CustomLocalization::Load_LocalizingTable();
  EXPECT_EQ(CustomLocalization::m_LocalizingData.size(), 1u);
  EXPECT_EQ(env.logLines().back(), "[error] Error :1  Load_LocalizingTable");
}

TEST(ColorMarkup, ReplacesEveryParenthesisAndNothingElse) {
  struct Case {
    const char* text;
    const char* out;
  };
  // Each mark is replaced by itself, without pairing: a lone opening parenthesis gives a colour
  // tag that is never closed.
  const Case cases[] = {
      {"Watch (1 ad) for 20 coins", "Watch <color=#FFD400>1 ad</color> for 20 coins"},
      {"(a)(b)", "<color=#FFD400>a</color><color=#FFD400>b</color>"},
      {"open ( only", "open <color=#FFD400> only"},
      {"close ) only", "close </color> only"},
      {"no marks <b>here</b>", "no marks <b>here</b>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorMarkup(c.text, "FFD400"), c.out) << c.text;
}

}  // namespace
}  // namespace mb
