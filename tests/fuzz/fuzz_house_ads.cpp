// The house-ad index, as the desktop ad network parses a fetched index.json.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sdk/house/house_ad_index.h"
#include "platform/store/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (mb::log::setStderrLevel(mb::log::Level::Off), true);
  (void)quiet;
  (void)mb::sdk::parseHouseAdIndex(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
