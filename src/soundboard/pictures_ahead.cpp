/*
 * Queues picture decodes on the resources' worker and remembers in near_ which pictures are near,
 * so that the next call or the destructor can free the rest.
 */
#include "soundboard/pictures_ahead.h"

#include <algorithm>
#include <string>

#include "platform/store/resources.h"

namespace mb {

namespace {

void queue(const std::vector<ui::PictureRef>& pictures, store::Turn turn) {
  for (const ui::PictureRef& picture : pictures)
    store::resources().prefetchTask(
        "picture " + std::to_string(picture->id()), [picture] { picture->decodeAhead(); }, turn);
}

}  // namespace

PicturesAhead::~PicturesAhead() {
  for (const ui::PictureRef& picture : near_) picture->dropAhead();
}

void PicturesAhead::Near(std::vector<ui::PictureRef> shown, const std::vector<ui::PictureRef>& next) {
  queue(shown, store::Turn::First);
  queue(next, store::Turn::Last);
  shown.insert(shown.end(), next.begin(), next.end());
  // Going from near {a, b, c} to {b, c, d} drops only a; b and c keep their pixels.
  for (const ui::PictureRef& old : near_)
    if (std::find(shown.begin(), shown.end(), old) == shown.end()) old->dropAhead();
  near_ = std::move(shown);
}

}  // namespace mb
