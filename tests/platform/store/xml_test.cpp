/*
 * Parses small XML texts and checks the nodes, their order and the text they give back. Most tests
 * go from the parsed document to its root, then through child lists or named children. The rest
 * cover parse errors, the limits on size and depth, and the empty handle.
 */
#include "platform/store/xml.h"

#include <gtest/gtest.h>

namespace mb::store {
namespace {

// Has comments at three levels (document, row, cell), markup and entities inside cells, and
// letters beyond ASCII, so one table serves the tests of structure and of text.
const char* const kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- language table -->
<table>
  <row key="KEY"><c>English</c><c>Tiếng Việt</c><c>Français</c></row>
  <!-- a comment row -->
  <row key="add_favourite"><c>Add to <b>favourites</b> &amp; more</c><!-- none yet --><c>a &lt; b &gt; c</c></row>
</table>
)";

// Reduces nodes to their kinds, so that one comparison checks both count and order.
std::vector<XmlKind> kindsOf(const std::vector<XmlNode>& nodes) {
  std::vector<XmlKind> kinds;
  for (const XmlNode& node : nodes) kinds.push_back(node.kind());
  return kinds;
}

TEST(Xml, TopLevelNodesIncludeTheDeclarationAndComments) {
  Result<XmlDocument> doc = XmlDocument::parse(kTable);
  ASSERT_TRUE(doc.ok()) << doc.error();
  std::vector<XmlNode> top = doc->children();
  EXPECT_EQ(kindsOf(top), (std::vector<XmlKind>{XmlKind::Declaration, XmlKind::Comment, XmlKind::Element}));
  EXPECT_EQ(top[1].value(), " language table ");
  EXPECT_EQ(top[2], doc->root());
  EXPECT_EQ(doc->root().name(), "table");
}

// Comments take up an index among rows and cells, so code that counts positions must reckon with
// them. innerXml keeps tags and entities as written, while text drops the tags and decodes
// entities: "&amp;" becomes "&".
TEST(Xml, RowsKeepCommentsInTheirPlaceAndCellsKeepTheirMarkup) {
  Result<XmlDocument> doc = XmlDocument::parse(kTable);
  ASSERT_TRUE(doc.ok()) << doc.error();
  std::vector<XmlNode> rows = doc->root().children();
  ASSERT_EQ(kindsOf(rows), (std::vector<XmlKind>{XmlKind::Element, XmlKind::Comment, XmlKind::Element}));
  EXPECT_EQ(rows[0].attribute("key"), "KEY");
  EXPECT_EQ(rows[1].attribute("key"), std::nullopt);
  EXPECT_EQ(rows[2].attribute("missing"), std::nullopt);

  std::vector<XmlNode> header = rows[0].children();
  ASSERT_EQ(header.size(), 3u);
  EXPECT_EQ(header[1].innerXml(), "Tiếng Việt");

  std::vector<XmlNode> cells = rows[2].children();
  ASSERT_EQ(rows[2].childCount(), 3u);
  EXPECT_EQ(kindsOf(cells), (std::vector<XmlKind>{XmlKind::Element, XmlKind::Comment, XmlKind::Element}));
  EXPECT_EQ(cells[0].innerXml(), "Add to <b>favourites</b> &amp; more");
  EXPECT_EQ(cells[0].text(), "Add to favourites & more");
  EXPECT_EQ(cells[1].value(), " none yet ");
  EXPECT_EQ(cells[1].innerXml(), "");
  EXPECT_EQ(cells[2].innerXml(), "a &lt; b &gt; c");
  EXPECT_EQ(cells[2].outerXml(), "<c>a &lt; b &gt; c</c>");
  EXPECT_EQ(rows[0].outerXml(), "<row key=\"KEY\"><c>English</c><c>Tiếng Việt</c><c>Français</c></row>");
  EXPECT_EQ(rows[1].outerXml(), "<!-- a comment row -->");
}

// Line breaks and indentation between elements vanish, but spaces within an element's text stay.
// Written back out, the attribute gets double quotes whatever it had before.
TEST(Xml, WhitespaceBetweenElementsIsNoNode) {
  Result<XmlDocument> doc = XmlDocument::parse("<r>\n  <a x='1'/>\n  <b>  spaced  </b>\n</r>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  XmlNode root = doc->root();
  ASSERT_EQ(root.childCount(), 2u);
  EXPECT_EQ(root.child("a").attribute("x"), "1");
  EXPECT_EQ(root.child("b").text(), "  spaced  ");
  // A child that doesn't exist gives an empty handle, which tests false.
  EXPECT_FALSE(root.child("c"));
  EXPECT_EQ(root.innerXml(), "<a x=\"1\"/><b>  spaced  </b>");
}

TEST(Xml, ParseErrorsNameWhere) {
  Result<XmlDocument> doc = XmlDocument::parse("<table>\n  <row></table>");
  ASSERT_FALSE(doc.ok());
  EXPECT_NE(doc.error().find("line 2"), std::string::npos) << doc.error();
  EXPECT_FALSE(XmlDocument::parse("").ok());
}

// With 63 elements the text is at level 64, which is just allowed. Depth 100000 must end in the
// same error as 65, however deep the input goes.
TEST(Xml, DocumentsPastTheDepthOrSizeLimitAreErrors) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  // The text inside the innermost element is one level below it.
  EXPECT_TRUE(XmlDocument::parse(nested(63)).ok());
  for (int depth : {65, 100000}) {
    Result<XmlDocument> parsed = XmlDocument::parse(nested(depth));
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("deeper than 64"), std::string::npos) << parsed.error();
  }
  // The text is 9 bytes long, one over the limit.
  Result<XmlDocument> tooLong = XmlDocument::parse("<a>xy</a>", {.maxBytes = 8});
  ASSERT_FALSE(tooLong.ok());
  EXPECT_NE(tooLong.error().find("exceeds the limit of 8"), std::string::npos) << tooLong.error();
  // The element d is at level 3, so a limit of 3 passes and 2 fails.
  EXPECT_TRUE(XmlDocument::parse("<a><b/><c><d/></c></a>", {.maxDepth = 3}).ok());
  EXPECT_FALSE(XmlDocument::parse("<a><b/><c><d/></c></a>", {.maxDepth = 2}).ok());
}

// A default-made node can be asked anything here without a check first, so callers can chain
// lookups.
TEST(Xml, AnEmptyHandleAnswersEmpty) {
  XmlNode none;
  EXPECT_EQ(none.kind(), XmlKind::None);
  EXPECT_TRUE(none.children().empty());
  EXPECT_EQ(none.innerXml(), "");
  EXPECT_EQ(none.outerXml(), "");
  EXPECT_EQ(none.attribute("key"), std::nullopt);
}

}  // namespace
}  // namespace mb::store
