// MemeWrapper: the root of the catalogue format, shared by the built-in "memeData_online" and the
// stored "memeData.json":
//   { "version": 1, "elements": [ { "id", "imagePath", "text", "audioPath", "effectType",
//     "duration", "rotationSpeed", "isFavourite", "savedSound", "captions" }, ... ] }
// "captions" is optional: the caption in other languages, by the language table's column name
// ({ "French": "Klaxon" }); entries that are no text are skipped.
// A missing key (the version too) leaves its field at zero, empty or false. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/meme_element.h"
#include "platform/store/result.h"

namespace mb {

struct MemeWrapper {
  int32_t version = 0;
  std::vector<MemeElement> elements;

  MemeWrapper() = default;
  MemeWrapper(std::vector<MemeElement> memes, int32_t version) : version(version), elements(std::move(memes)) {}

  // Fails on text that is not JSON, not an object, without an "elements" array or with an element that is
  // not an object, or with a "version" that is not a whole number from 0 to 2^31 - 1 (7.0 reads as 7).
  static store::Result<MemeWrapper> Parse(std::string_view json);
  // Indented, one key per line; the run-time handles are left out.
  std::string Dump() const;
};

}  // namespace mb
