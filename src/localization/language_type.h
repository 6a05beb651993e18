// LanguageType: the languages of the app, stored as a signed 32-bit value.
#pragma once

#include <cstdint>

namespace mb {

enum class LanguageType : int32_t {
  UNKNOWN = 0,
  ENGLISH = 53,
  VIETNAMESE = 123,
  FRENCH = 229,
  JAPANESE = 354,
  KOREAN = 487,
  CHINESE = 567,
  DUTCH = 629,
  GERMAN = 765,
  ITALIAN = 834,
  PORTUGUESE = 976,
  RUSSIAN = 1015,
  SPANISH = 1143,
  INDIA = 1144,
  TURKEY = 1145,
};

}  // namespace mb
