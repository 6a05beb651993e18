// Folding: case and accents go in the scripts that read the same without them, other scripts keep
// their marks; the edit distance counts code points.
#include "platform/text/fold.h"

#include <gtest/gtest.h>

namespace mb::text {
namespace {

TEST(Fold, MatchesWithoutCaseOrAccents) {
  struct Case {
    const char* in;
    const char* folded;
  };
  const Case cases[] = {
      {"Air Horn", "air horn"},
      {"Café CRÈME", "cafe creme"},
      {"Straße", "strasse"},
      {"Đi đâu", "di dau"},            // Vietnamese: the stroke and the tone marks
      {"Ø Łódź", "o lodz"},
      {"ЁЖИК Й", "ежик и"},            // Cyrillic marks go too
      {"ΆΛΦΑ", "αλφα"},
      {"हिंदी", "हिंदी"},                  // Devanagari vowel signs stay
      {"猫ミーム", "猫ミーム"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Fold(c.in), c.folded) << c.in;
}

TEST(Fold, InvalidBytesDoNotStopIt) {
  const std::string folded = Fold("A\xff" "B");
  EXPECT_EQ(folded.front(), 'a');
  EXPECT_EQ(folded.back(), 'b');
}

TEST(Distance, CountsCodePointEdits) {
  EXPECT_EQ(Distance("bruh", "bruh"), 0);
  EXPECT_EQ(Distance("bruh", "brah"), 1);
  EXPECT_EQ(Distance("air horn", "airhorn"), 1);
  EXPECT_EQ(Distance("", "abc"), 3);
  EXPECT_EQ(Distance("ежик", "ежи"), 1);
}

}  // namespace
}  // namespace mb::text
