// The MP3 decode entry point, as the HTTP worker calls it on a downloaded body.
#include <cstddef>
#include <cstdint>

#include "platform/audio/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)mb::audio::decodeMp3(data, size, "fuzz", {.maxSeconds = 60});
  return 0;
}
