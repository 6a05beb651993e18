/*
 * Pins down the JSON value type: parsing with limits, typed reads, building, and writing out as
 * text. Parsing reports trouble through a result and does not throw, and reads fall back to a
 * default or to null when the type or key does not fit. Values behave as independent copies, so a
 * changed child has to be set into its parent again to show there. Several tests share one sample
 * document whose members cover the awkward types.
 */
#include "platform/store/json.h"

#include <gtest/gtest.h>

namespace mb::store {
namespace {

// The samples include empty input, a cut-off document, text after a complete value and single
// quotes, so a parser that is lenient about one of them fails here.
TEST(Json, ParseErrorsComeBackAsResults) {
  for (const char* text : {"", "{", "[1,]", "{\"a\":}", "nul", "{\"a\":1} trailing", "{'a':1}"}) {
    SCOPED_TRACE(text);
    Result<Json> parsed = Json::parse(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("parse error"), std::string::npos) << parsed.error();
  }
}

// Builds depth openings followed by depth closings: nested(3, "[", "]") is "[[[]]]", six bytes. An
// empty close leaves the brackets open.
std::string nested(int depth, std::string_view open, std::string_view close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// The default depth limit is inclusive: 64 levels parse and 65 do not.
TEST(Json, DocumentsPastTheDepthOrSizeLimitAreErrors) {
  EXPECT_TRUE(Json::parse(nested(64, "[", "]")).ok());
  // Brackets inside a text (an escaped quote too) are no nesting.
  EXPECT_TRUE(Json::parse("{\"a\":\"\\\"" + std::string(100, '[') + "\"}").ok());
  // The last text never closes its brackets, yet the error must name the depth, so the limit has
  // to be noticed before the missing end is.
  for (const std::string& text : {nested(65, "[", "]"), nested(100000, "[", "]"), nested(100000, "[", "")}) {
    Result<Json> parsed = Json::parse(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("deeper than 64"), std::string::npos) << parsed.error();
  }
  // Both limits are met exactly here, six bytes and three levels; the next line lowers only the
  // depth.
  EXPECT_TRUE(Json::parse(nested(3, "[", "]"), {.maxBytes = 6, .maxDepth = 3}).ok());
  EXPECT_FALSE(Json::parse(nested(3, "[", "]"), {.maxBytes = 6, .maxDepth = 2}).ok());
  Result<Json> tooLong = Json::parse("[1, 2]", {.maxBytes = 5});
  ASSERT_FALSE(tooLong.ok());
  EXPECT_NE(tooLong.error().find("exceeds the limit of 5"), std::string::npos) << tooLong.error();
}

// Ten top-level members, which the size check below counts; adding one here means changing that
// number.
const char* const kDocument = R"({
  "version": 3, "duration": 0.5, "whole": 2.0, "huge": 1e20, "negative": -4,
  "caption": "Bruh", "digits": "30", "isFavourite": true, "nothing": null,
  "memes": [{"id": 1}, {"id": 2}, {"id": 3}]
})";

TEST(Json, TypedReadsGiveTheValueOrTheDefault) {
  Result<Json> parsed = Json::parse(kDocument);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  const Json& doc = *parsed;

  // The default of -1 occurs nowhere in the document, so getting it back proves that the stored
  // value was refused. 2.0 passes as the integer 2, while 0.5 would lose its fraction and 1e20 is
  // beyond even 64 bits.
  EXPECT_EQ(doc.getInt("version", -1), 3);
  EXPECT_EQ(doc.getInt("negative", -1), -4);
  EXPECT_EQ(doc.getInt("whole", -1), 2);
  EXPECT_EQ(doc.getInt("duration", -1), -1);  // not integral
  EXPECT_EQ(doc.getInt("huge", -1), -1);      // does not fit
  EXPECT_EQ(doc.getInt64("huge", -1), -1);
  EXPECT_EQ(doc.getInt("digits", -1), -1);
  EXPECT_EQ(doc.getInt("missing", -1), -1);

  EXPECT_EQ(doc.getFloat("duration", -1.f), 0.5f);
  EXPECT_EQ(doc.getFloat("version", -1.f), 3.f);
  EXPECT_EQ(doc.getFloat("caption", -1.f), -1.f);

  EXPECT_EQ(doc.getString("caption", "def"), "Bruh");
  EXPECT_EQ(doc.getString("version", "def"), "def");
  EXPECT_EQ(doc.getString("nothing", "def"), "def");

  EXPECT_TRUE(doc.getBool("isFavourite", false));
  EXPECT_TRUE(doc.getBool("version", true));  // a number is no bool

  // A null member is present, a missing one is not, though both read as null; only has() tells
  // them apart. Reading on through a missing member gives null again.
  EXPECT_TRUE(doc.has("nothing"));
  EXPECT_TRUE(doc["nothing"].isNull());
  EXPECT_FALSE(doc.has("missing"));
  EXPECT_TRUE(doc["missing"]["deeper"].isNull());
  EXPECT_EQ(doc.size(), 10u);
  EXPECT_EQ(doc.keys().front(), "version");  // document order
}

TEST(Json, ArraysIndexAndIterateInOrder) {
  // Held as a value of its own, since the parsed document is a temporary that ends with this
  // statement.
  Json memes = (*Json::parse(kDocument))["memes"];
  ASSERT_TRUE(memes.isArray());
  EXPECT_EQ(memes.size(), 3u);
  EXPECT_EQ(memes[1].getInt("id"), 2);
  EXPECT_TRUE(memes[3].isNull());
  std::vector<int> ids;
  for (const Json& meme : memes) ids.push_back(meme.getInt("id"));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  // A text has no elements, so the loop body must not run; if it does, it reports the failure
  // itself.
  for (const Json& nothing : Json("text")) ADD_FAILURE() << nothing.dump();
}

TEST(Json, BuiltValuesDumpCompactOrIndented) {
  Json memes = Json::array();
  Json meme = Json::object();
  meme.set("id", 7);
  meme.set("caption", "a \"quoted\" caption");
  // Has to come out as 0.1 and not as the longer decimal expansion a float shows once widened to
  // double.
  meme.set("duration", 0.1f);
  meme.set("isFavourite", false);
  meme.set("audioPath", nullptr);
  memes.push_back(meme);
  // Left without a type on purpose: the first set() turns an empty value into an object.
  Json wrapper;
  wrapper.set("version", 2);
  wrapper.set("memes", memes);

  EXPECT_EQ(wrapper.dump(),
            R"({"version":2,"memes":[{"id":7,"caption":"a \"quoted\" caption","duration":0.1,)"
            R"("isFavourite":false,"audioPath":null}]})");
  // Indentation may change white space only, so parsing the indented text and dumping it compactly
  // must give the same members in the same order.
  EXPECT_EQ(Json::parse(wrapper.dump(4))->dump(), wrapper.dump());
  EXPECT_EQ(memes.dump(2), "[\n  {\n    \"id\": 7,\n    \"caption\": \"a \\\"quoted\\\" caption\",\n"
                           "    \"duration\": 0.1,\n    \"isFavourite\": false,\n    \"audioPath\": null\n  }\n]");
  EXPECT_EQ(Json::parse(wrapper.dump())->getFloat("x", 1.f), 1.f);
  EXPECT_EQ((*Json::parse(wrapper.dump()))["memes"][0].getFloat("duration"), 0.1f);
}

// Each value is taken from the one before it and then changed. The dumps show that no write
// reaches the parent, the child or the earlier copy.
TEST(Json, WritesNeverShowThroughOtherValues) {
  Json doc = *Json::parse(R"({"memes":[{"id":1}],"version":1})");
  Json copy = doc;
  Json memes = doc["memes"];
  Json first = memes[0];

  first.set("isFavourite", true);
  memes.push_back(Json::object());
  doc.set("version", 2);

  EXPECT_EQ(copy.dump(), R"({"memes":[{"id":1}],"version":1})");
  EXPECT_EQ(doc.dump(), R"({"memes":[{"id":1}],"version":2})");
  EXPECT_EQ(memes.dump(), R"([{"id":1},{}])");
  EXPECT_EQ(first.dump(), R"({"id":1,"isFavourite":true})");
}

TEST(Json, WritesToTheWrongTypeDoNothing) {
  Json number(5);
  number.set("a", 1);
  number.push_back(1);
  EXPECT_EQ(number.dump(), "5");
  Json list = Json::array();
  list.set("a", 1);
  EXPECT_EQ(list.dump(), "[]");
  Json self = Json::object();
  // The object stored under "me" is the state before the call, an empty object, so no endless
  // cycle arises when it is dumped.
  self.set("me", self);
  EXPECT_EQ(self.dump(), R"({"me":{}})");
}

// The byte 0xFF cannot occur in UTF-8; the dump puts U+FFFD, the bytes EF BF BD, in its place and
// keeps the text around it.
TEST(Json, InvalidUtf8DumpsWithoutThrowing) {
  Json text(std::string("bad \xff byte"));
  EXPECT_EQ(text.dump(), "\"bad \xEF\xBF\xBD byte\"");
}

}  // namespace
}  // namespace mb::store
