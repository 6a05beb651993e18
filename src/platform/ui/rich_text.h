// The rich-text markup of labels. Understood tags:
//   <color=#RRGGBB> <color=#RRGGBBAA> ... </color>    text colour
//   <b> ... </b>                                       bold
//   <size=N> ... </size>                               font size N, in canvas units
// Tags nest; a closing tag ends the innermost open tag of its own kind. Any other tag, a closing tag
// with nothing open of its kind, and a malformed tag are shown as plain text. Tags left open run to
// the end. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace mb::ui {

// A stretch of text with one style; unset fields fall back to the label's own.
struct TextSpan {
  std::string text;
  std::optional<Color> color;
  bool bold = false;
  std::optional<float> size;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Adjacent stretches of equal style come back as one span; empty text gives no span.
std::vector<TextSpan> parseRichText(std::string_view markup);

// "#RRGGBB" or "#RRGGBBAA"; none for anything else.
std::optional<Color> parseHexColor(std::string_view hex);

}  // namespace mb::ui
