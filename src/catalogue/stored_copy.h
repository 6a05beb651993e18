// StoredCopy: what a save of the catalogue hands the write-behind worker, made without copying the list
// on the main thread. The memes' stored fields that only a load changes (paths, captions, effects) sit in
// a base that is shared between saves and never changed; a save copies only what a tap changes (the
// position, the heart, the saved mark) and the worker lays those over the base as it makes the text. A
// list whose other fields no longer match the base gets a new base (one full copy).
// Main thread only; the producers it returns run on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/meme_element.h"

namespace mb {

using MemeList = std::vector<MemeElement>;

class StoredCopy {
 public:
  using Base = std::vector<MemeElement>;

  // The meme as it is stored: without its run-time handles.
  static MemeElement StoredFields(const MemeElement& meme);

  // Takes a base made meme by meme (StoredFields) while the list loaded.
  void Adopt(Base base);
  // The catalogue text of `memes` as they are now, to be made later, anywhere.
  std::function<std::string()> Snapshot(const MemeList& memes, int32_t version);

 private:
  bool Fits(const MemeList& memes) const;

  std::shared_ptr<const Base> base_;
};

}  // namespace mb
