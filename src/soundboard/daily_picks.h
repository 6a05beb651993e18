// The daily picks as stored in the "Top10MemeShow" preference, matched back to the catalogue.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "catalogue/meme_manager_data.h"

namespace mb {

// The catalogue's own records for a stored pick list (a JSON array of memes), so a heart or saved mark
// set on a pick's tile reaches the catalogue. A pick the catalogue no longer holds is left out, and so is
// a second copy of one; the first `most` are kept, whatever the list holds. Empty (with a log line) when
// the text is no JSON array.
std::vector<MemeElement*> RestorePicks(std::string_view json, MemeList& memes, size_t most);

}  // namespace mb
