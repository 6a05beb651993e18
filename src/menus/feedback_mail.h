// The feedback e-mail of the main menu: MyEscapeURL and the "mailto:" link it is built into.
// Pure functions of text; any thread.
#pragma once

#include <string>
#include <string_view>

namespace mb {

// Percent-escapes the UTF-8 bytes of `text`: a space is "%20"; control bytes, bytes above 126 and
// @ & ; : < > = ? / \ ! # % + $ , { } | ^ [ ] " ' ` become "%" and two lower-case hex digits.
std::string MyEscapeURL(std::string_view text);

struct FeedbackDevice {
  std::string packageId;
  std::string version;
  std::string deviceModel;
  std::string deviceName;
};

// "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped body.
std::string FeedbackMailUrl(std::string_view supportAddress, const FeedbackDevice& device);

}  // namespace mb
