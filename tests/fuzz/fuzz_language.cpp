// The language table loader on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "localization/custom_localization.h"
#include "platform/store/log.h"

// Passes each input to the XML table loader and ignores the result: a refused text is fine, and
// only a crash fails the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (mb::log::setStderrLevel(mb::log::Level::Off), true);
  (void)quiet;
  (void)mb::CustomLocalization::LoadXML(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
