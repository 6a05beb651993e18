// The remote configuration document, as the client parses a fetched body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sdk/remote_config_client.h"
#include "platform/store/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (mb::log::setStderrLevel(mb::log::Level::Off), true);
  (void)quiet;
  (void)mb::sdk::parseRemoteConfigDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
