// PicturesAhead: the pictures of the page shown and of the next one decode on the resources' worker
// ahead of their first draw, so a page switch mostly only uploads them; pixels decoded ahead for a page
// no longer near are freed. A draw that comes first decodes as it would without this (or waits for the
// worker's decode of that picture), so what is drawn does not depend on the race.
//
// Main thread only (the decodes run on the worker).
#pragma once

#include <vector>

#include "platform/ui/picture.h"

namespace mb {

class PicturesAhead {
 public:
  PicturesAhead() = default;
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;
  ~PicturesAhead();

  // The shown page's pictures go first in the worker's queue, from the last one (the draw starts at the
  // first); the next page's behind all that is queued. What was near before and is neither of these has
  // its pixels freed.
  void Near(std::vector<ui::PictureRef> shown, const std::vector<ui::PictureRef>& next);

 private:
  std::vector<ui::PictureRef> near_;
};

}  // namespace mb
