// The feedback e-mail of the main menu: MyEscapeURL, the device lines and the "mailto:" link they are
// built into. Any thread.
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

// This app on this machine: the package id of the deployment settings, the running version, and the
// system's name and hardware as the model and its host name as the device name.
FeedbackDevice ThisDevice();

// "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped body.
std::string FeedbackMailUrl(std::string_view supportAddress, const FeedbackDevice& device);

}  // namespace mb
