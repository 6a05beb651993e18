/*
 * Fixes the exact text of the feedback mail link, from the escaping of single bytes to the
 * finished address, subject and body.
 */
#include "menus/feedback_mail.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

// A space becomes %20 and never a plus sign, and the hex digits are lower case.
TEST(MyEscapeURL, SubjectEscapesSpacesAndBracketsAndKeepsTheRest) {
  EXPECT_EQ(MyEscapeURL("Question on this Awesome App - [ZINGOTAP]"),
            "Question%20on%20this%20Awesome%20App%20-%20%5bZINGOTAP%5d");
}

TEST(MyEscapeURL, ControlBytesReservedCharactersAndNonAscii) {
  EXPECT_EQ(MyEscapeURL("\r\n"), "%0d%0a");
  EXPECT_EQ(MyEscapeURL("@&;:<>=?/\\!#%+$,{}|^[]\"'`"),
            "%40%26%3b%3a%3c%3e%3d%3f%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%22%27%60");
  // Escaping works byte by byte, so one accented letter of two UTF-8 bytes gives two escapes.
  EXPECT_EQ(MyEscapeURL("\xc3\xa9"), "%c3%a9");
  EXPECT_EQ(MyEscapeURL("a-Z_0.~*()"), "a-Z_0.~*()");
  EXPECT_EQ(MyEscapeURL("\x7f"), "%7f");
}

TEST(FeedbackMailUrl, CarriesAddressSubjectAndDeviceLines) {
  std::string url = FeedbackMailUrl("help@example.com", {"com.zingotap.memeboard", "1.0.0", "Desk", "box"});
  EXPECT_EQ(url.rfind("mailto:help@example.com?subject=Question%20on%20this", 0), 0u);
  EXPECT_NE(url.find("&body=%5bZINGOTAP%5d%3a%20Please"), std::string::npos);
  // The level has no value, but its line stays in the body.
  EXPECT_NE(url.find("Package%3a%20com.zingotap.memeboard%0d%0aVersion%3a%201.0.0%0d%0aLevel%3a%20%0d%0a"
                     "DeviceModel%3a%20Desk%0d%0aDeviceName%3a%20box%0d%0aMy%20question%20is%3a%0d%0a"),
            std::string::npos);
}

}  // namespace
}  // namespace mb
