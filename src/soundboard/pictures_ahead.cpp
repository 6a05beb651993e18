#include "soundboard/pictures_ahead.h"

#include <algorithm>
#include <string>

#include "platform/store/resources.h"

namespace mb {

PicturesAhead::~PicturesAhead() {
  for (const ui::PictureRef& picture : near_) picture->dropAhead();
  for (const ui::PictureRef& picture : next_) picture->dropAhead();
}

void PicturesAhead::Next(std::vector<ui::PictureRef> pictures) {
  queue(pictures);
  next_ = std::move(pictures);
}

void PicturesAhead::Shown(std::vector<ui::PictureRef> pictures) {
  queue(pictures);
  pictures.insert(pictures.end(), next_.begin(), next_.end());
  next_.clear();
  for (const ui::PictureRef& old : near_)
    if (std::find(pictures.begin(), pictures.end(), old) == pictures.end()) old->dropAhead();
  near_ = std::move(pictures);
}

void PicturesAhead::queue(const std::vector<ui::PictureRef>& pictures) {
  for (const ui::PictureRef& picture : pictures)
    store::resources().prefetchTask("picture " + std::to_string(picture->id()), [picture] { picture->decodeAhead(); });
}

}  // namespace mb
