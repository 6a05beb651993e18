// MemeSearch: finds memes by what the user types. Each meme's caption in one language and its English
// caption are folded once (text::Fold: no case, no accents) when the index is built; a query is folded
// and matched as a part of either. Rebuilt when the catalogue or the language changes, so a keystroke
// costs one fold and one pass over the folded captions. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/meme_manager_data.h"

namespace mb {

class MemeSearch {
 public:
  // Indexes `memes` for `language` (a language table column name) unless it already is.
  void Index(const MemeList& memes, const std::string& language);
  // Positions in the catalogue of the memes whose captions hold the query, in catalogue order; an empty
  // (or blank) query finds nothing.
  std::vector<size_t> Find(std::string_view query) const;

 private:
  struct Entry {
    std::string local, english;
  };
  std::vector<Entry> entries_;
  const MemeList* indexed_ = nullptr;
  size_t indexedCount_ = 0;
  std::string language_;
};

// What a name given on the command line or typed names: a meme's id in decimal or its caption in any
// language (folded, whole). The catalogue positions of the matches; ClosestCaptions lists the English
// captions nearest to the name (those that hold it first), for an answer to a name that matched none.
std::vector<size_t> MemesNamed(const MemeList& memes, std::string_view name);
std::vector<std::string> ClosestCaptions(const MemeList& memes, std::string_view name, size_t count);

}  // namespace mb
