// Text folding for matching what people type against captions: "Café", "CAFE" and "cafe" all fold to
// "cafe". Case is folded (ß to ss), accents and other combining marks on Latin, Greek and Cyrillic
// letters go (é to e, й to и), and the Latin letters that carry their mark inside (đ, ø, ł, æ) become
// their ASCII spelling. Other scripts keep their marks: a Hindi vowel sign is part of the word.
// On ICU (normalisation, transliteration, case folding). Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace mb::text {

// UTF-8 in and out; invalid bytes become U+FFFD.
std::string Fold(std::string_view utf8);

// Edit distance in code points (insert, delete, substitute), for "did you mean" lists. Fold first.
int Distance(std::string_view a, std::string_view b);

}  // namespace mb::text
