// The language table "language", its key list in docs/text-keys.md, and the secondary line table.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/content_files.h"
#include "support/testing.h"

namespace mb::content::testing {
namespace {

// The order is part of the check: the header row must equal this list element by element, and
// index i also names column i in the failure messages below. English has to stay at index 0, the
// column the markup test measures the others against.
const std::vector<std::string> kLanguages = {"English", "Vietnamese", "French",     "Japanese", "Korean",
                                             "Chinese", "Dutch",      "German",     "Italian",  "Portuguese",
                                             "Russian", "Spanish",    "India",      "Turkey"};

// Prints the children and not the node itself, so a column holding <b>Hi</b> gives that markup
// without the column's own tag, and an empty element gives an empty string. The raw format adds no
// indentation or line breaks that would make an empty text look filled.
std::string innerMarkup(pugi::xml_node node) {
  std::ostringstream out;
  for (pugi::xml_node child : node.children()) child.print(out, "", pugi::format_raw);
  return out.str();
}

struct Table {
  std::vector<std::string> header;
  std::map<std::string, std::vector<std::string>> rows;  // key -> column texts
  // Faults are collected here because loading happens in the suite's set-up; LoadsWithoutProblems
  // is the test that turns them into a failure.
  std::vector<std::string> problems;
};

// Reads the table the way the app's loader does: the declaration, then the table element; one row per
// non-comment child, keyed by its "key" attribute; one column per child node of the row.
Table loadTable() {
  Table table;
  pugi::xml_document doc;
  std::string text = readFile(assetsDir() / "language.xml");
  // pugixml's default flags drop the declaration and comments. Both are kept here, so that the
  // check of the first node and the search for comments inside rows have something to see.
  pugi::xml_parse_result parsed =
      doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
  if (!parsed) {
    table.problems.push_back(std::string("parse error: ") + parsed.description());
    return table;
  }
  // Only the first two nodes of the document are looked at, so a comment between the declaration
  // and the table counts as a wrong layout.
  pugi::xml_node first = doc.first_child();
  pugi::xml_node root = first.next_sibling();
  if (first.type() != pugi::node_declaration || root.type() != pugi::node_element) {
    table.problems.push_back("expected the XML declaration, then the table element");
    return table;
  }
  for (pugi::xml_node row : root.children()) {
    if (row.type() == pugi::node_comment) continue;
    // A missing attribute reads as an empty string in pugixml, so a row without the attribute and
    // a row with an empty one are reported alike.
    std::string key = row.attribute("key").value();
    std::vector<std::string> columns;
    for (pugi::xml_node column : row.children()) {
      // The comment is still stored as a column. It has no children, so its text is empty, and the
      // columns after it move up by one.
      if (column.type() == pugi::node_comment) table.problems.push_back("comment inside row " + key);
      columns.push_back(innerMarkup(column));
    }
    if (key.empty()) table.problems.push_back("row without key");
    // emplace keeps the row that came first. The texts of a repeated key are dropped, and only the
    // problem entry tells of them.
    if (!table.rows.emplace(key, columns).second) table.problems.push_back("repeated key " + key);
  }
  // The header is an ordinary row under the key KEY. It also stays in rows, so the tests that walk
  // the rows cover it too. Without such a row the header is empty and the comparison with
  // kLanguages fails.
  if (auto it = table.rows.find("KEY"); it != table.rows.end()) table.header = it->second;
  return table;
}

class LanguageTableTest : public ::testing::Test {
 protected:
  // The file is parsed once for the suite, and its tests share the result, so they must only read
  // it.
  static void SetUpTestSuite() { table_ = new Table(loadTable()); }
  static void TearDownTestSuite() {
    delete table_;
    table_ = nullptr;
  }
  static Table* table_;
};

Table* LanguageTableTest::table_ = nullptr;

TEST_F(LanguageTableTest, LoadsWithoutProblems) {
  EXPECT_TRUE(table_->problems.empty()) << ::testing::PrintToString(table_->problems);
}

TEST_F(LanguageTableTest, HeaderNamesTheFourteenLanguagesOnce) {
  EXPECT_EQ(table_->header, kLanguages);
}

TEST_F(LanguageTableTest, EveryRowHasATextInEveryColumn) {
  for (const auto& [key, columns] : table_->rows) {
    // This has to be an ASSERT: a row with more columns than languages would make kLanguages[i]
    // read past the end in the loop below.
    ASSERT_EQ(columns.size(), kLanguages.size()) << key;
    for (size_t i = 0; i < columns.size(); ++i) EXPECT_FALSE(columns[i].empty()) << key << " / " << kLanguages[i];
  }
}

// Colour markup turns each parenthesis into a colour tag, so every translation needs the same ones.
TEST_F(LanguageTableTest, TranslationsKeepTheParenthesesAndMarkupOfEnglish) {
  // Counts the places where the mark starts. For "(" in "a (b) (c)" the search stops at 2 and 6,
  // then finds nothing, giving 2.
  auto count = [](const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  for (const auto& [key, columns] : table_->rows) {
    // Starts at 1 because column 0 is the English reference. A row without columns never enters
    // the loop, so columns[0] is not touched there.
    for (size_t i = 1; i < columns.size(); ++i) {
      for (std::string_view mark : {"(", ")", "<b>", "</b>"})
        EXPECT_EQ(count(columns[i], mark), count(columns[0], mark)) << key << " / " << kLanguages[i] << " " << mark;
    }
  }
}

TEST_F(LanguageTableTest, HasARowForEveryKeyOfTheCodeAndTheKeyList) {
  std::set<std::string> needed = {"no_connection_title", "no_connection", "add_favourite",
                                  "add_favourite_successfully"};
  std::set<std::string> documented = textKeysInDoc(readFile(mb::testing::sourceDir() / "docs" / "text-keys.md"));
  // If the key tables of the document were no longer recognised, the set would shrink to almost
  // nothing and the test would pass with little compared; this lower bound makes that visible.
  EXPECT_GT(documented.size(), 50u);
  needed.insert(documented.begin(), documented.end());
  std::filesystem::path src = mb::testing::sourceDir() / "src";
  // Without a source folder the keys of the document and the four named above are still checked.
  if (std::filesystem::exists(src)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
      std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      std::set<std::string> used = textKeysInSource(readFile(entry.path()));
      needed.insert(used.begin(), used.end());
    }
  }
  // Missing keys are gathered first, so that one run lists them together, in the sorted order of
  // the set.
  std::vector<std::string> missing;
  for (const std::string& key : needed)
    if (!table_->rows.count(key)) missing.push_back(key);
  EXPECT_TRUE(missing.empty()) << "keys without a row: " << ::testing::PrintToString(missing);
}

TEST(TextKeyScan, FindsTheLiteralsOfGetAndSetKeyOnly) {
  // The first two calls count, one behind a class qualifier and one with spaces inside the
  // parentheses. GetInt and ForGet merely contain the name Get, and the last call passes no
  // literal.
  std::string source = R"cpp(
    auto title = CustomLocalization::Get("no_connection_title");
    label->setKey( "tab_all" );
    prefs.GetInt("COIN");
    widget.ForGet("not_a_key");
    Get(variable);
  )cpp";
  EXPECT_EQ(textKeysInSource(source), (std::set<std::string>{"no_connection_title", "tab_all"}));
}

TEST(TextKeyScan, ReadsTheKeysOfTheDocTables) {
  // The quoted word in the intro stands outside a table row, so it must not be taken for a key;
  // the heading and the dashes must add none either.
  std::string doc = "intro `not_a_row`\n| Key | English |\n|---|---|\n| `tab_all` | All |\n| `menu_rate` | Rate |\n";
  EXPECT_EQ(textKeysInDoc(doc), (std::set<std::string>{"tab_all", "menu_rate"}));
}

// "table/Text": lines of eleven "|"-separated fields, the first a decimal index.
TEST(LineTable, EveryLineHasAnIndexAndTenTexts) {
  std::istringstream lines(readFile(assetsDir() / "table" / "Text.txt"));
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    // A newline at the end of the file yields no extra line from getline, so what fails here is a
    // line that is really empty.
    ASSERT_FALSE(line.empty()) << "an empty line ends the table early, at line " << count;
    std::vector<std::string> fields;
    std::istringstream split(line);
    // getline keeps an empty field between two bars but adds none after a closing bar: "0|a||b"
    // gives four fields, "0|a|" gives two.
    for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 11u) << line;
    // The index is compared as text, counting up from 0 without gaps, so "01" on the second line
    // fails although its value is right.
    EXPECT_EQ(fields[0], std::to_string(count)) << line;
    EXPECT_TRUE(std::none_of(fields.begin() + 1, fields.end(), [](const std::string& f) { return f.empty(); }));
    ++count;
  }
  EXPECT_GE(count, 3);
}

}  // namespace
}  // namespace mb::content::testing
