/*
 * Gathers the facts of the app and the machine into a struct, then builds a mailto link from them.
 * Subject and body are first joined as plain text and then escaped whole, so a device name with
 * "&" or "=" in it cannot split the query. The address alone goes in unescaped.
 */
#include "menus/feedback_mail.h"

#include <sys/utsname.h>

#include "core/app_version.h"
#include "menus/app_links.h"

namespace mb {

namespace {
constexpr std::string_view kReserved = "@&;:<>=?/\\!#%+$,{}|^[]\"'`";
constexpr char kHex[] = "0123456789abcdef";
}  // namespace

std::string MyEscapeURL(std::string_view text) {
  std::string out;
  // Three characters a byte is the longest escape, so the appends below never need to reallocate.
  out.reserve(text.size() * 3);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      out += "%20";
    } else if (byte < 32 || byte > 126 || kReserved.find(c) != std::string_view::npos) {
      out += '%';
      // The unsigned byte keeps both indexes within 0 to 15: a line feed, 10, gives "%0a".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

FeedbackDevice ThisDevice() {
  FeedbackDevice device{AppPackageId(), kAppVersion, "", ""};
  utsname system{};
  // If uname fails, the model and name stay empty and the mail shows their labels alone.
  if (::uname(&system) == 0) {
    device.deviceModel = std::string(system.sysname) + " " + system.machine;
    device.deviceName = system.nodename;
  }
  return device;
}

std::string FeedbackMailUrl(std::string_view supportAddress, const FeedbackDevice& device) {
  const std::string subject = MyEscapeURL("Question on this Awesome App - [ZINGOTAP]");
  const std::string body = MyEscapeURL(
      "[ZINGOTAP]: Please capture your screenshot about bugs to help game fix bug faster!\r\n"
      "I have a question on this awesome game:\r\nPackage: " +
      device.packageId + "\r\nVersion: " + device.version + "\r\nLevel: \r\nDeviceModel: " + device.deviceModel +
      "\r\nDeviceName: " + device.deviceName + "\r\nMy question is:\r\n");
  return "mailto:" + std::string(supportAddress) + "?subject=" + subject + "&body=" + body;
}

}  // namespace mb
