/*
 * Copies the text byte by byte, so UTF-8 sequences pass through whole and just the two ASCII
 * parentheses are replaced.
 */
#include "localization/color_markup.h"

namespace mb {

std::string ColorMarkup(std::string_view text, std::string_view colorHex) {
  const std::string open = "<color=#" + std::string(colorHex) + ">";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '(')
      out += open;
    else if (c == ')')
      out += "</color>";
    else
      out += c;
  }
  return out;
}

}  // namespace mb
