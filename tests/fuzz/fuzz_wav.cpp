// The WAV reader: any bytes give a clip or an error, never a read past the buffer.
#include <cstddef>
#include <cstdint>

#include "platform/audio/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)mb::audio::decodeWav(data, size, "fuzz");
  return 0;
}
