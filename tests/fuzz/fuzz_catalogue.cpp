// The catalogue loader: a stored copy that parses must also write out and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/meme_wrapper.h"
#include "platform/store/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (mb::log::setStderrLevel(mb::log::Level::Off), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = mb::MemeWrapper::Parse(text);
  if (parsed && !mb::MemeWrapper::Parse(parsed->Dump())) std::abort();
  return 0;
}
