// The colour markup of table texts: a span between parentheses is shown in a colour. Every "(" becomes
// "<color=#" + colorHex + ">" and every ")" becomes "</color>", unbalanced ones included; nothing else
// changes. colorHex has no leading "#" ("FFD400"). Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace mb {

std::string ColorMarkup(std::string_view text, std::string_view colorHex);

}  // namespace mb
