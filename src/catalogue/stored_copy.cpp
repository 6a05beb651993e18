/*
 * Builds the text of a save in two stages. Snapshot makes sure the shared base matches the list,
 * copies the small marks, and returns a producer that joins both and dumps them when it is called.
 */
#include "catalogue/stored_copy.h"

#include "catalogue/meme_wrapper.h"

namespace mb {

namespace {

// What a tap changes; the rest of a meme only changes with a load.
struct Marks {
  int32_t id;
  bool isFavourite;
  bool savedSound;
};

// Leaves out the id and both flags because Marks carries them; comparing them here would force a
// full copy after every tap.
bool SameLoadedFields(const MemeElement& a, const MemeElement& b) {
  return a.effectType == b.effectType && a.duration == b.duration && a.rotationSpeed == b.rotationSpeed &&
         a.imagePath == b.imagePath && a.text == b.text && a.audioPath == b.audioPath && a.captions == b.captions;
}

}  // namespace

MemeElement StoredCopy::StoredFields(const MemeElement& meme) {
  MemeElement stored = meme;
  stored.image.reset();
  stored.clip = {};
  return stored;
}

// Replaces the pointer, not the contents, so producers already handed out keep the base they
// captured.
void StoredCopy::Adopt(Base base) { base_ = std::make_shared<const Base>(std::move(base)); }

bool StoredCopy::Fits(const MemeList& memes) const {
  if (!base_ || base_->size() != memes.size()) return false;
  for (size_t i = 0; i < memes.size(); ++i)
    if (!SameLoadedFields((*base_)[i], memes[i])) return false;
  return true;
}

std::function<std::string()> StoredCopy::Snapshot(const MemeList& memes, int32_t version) {
  if (!Fits(memes)) {
    Base base;
    base.reserve(memes.size());
    for (const MemeElement& meme : memes) base.push_back(StoredFields(meme));
    Adopt(std::move(base));
  }
  std::vector<Marks> marks;
  marks.reserve(memes.size());
  for (const MemeElement& meme : memes) marks.push_back({meme.id, meme.isFavourite, meme.savedSound});
  // Captures no reference to the list or to this object. marks[i] belongs to element i of the
  // base, which holds because Snapshot has just matched or rebuilt it in list order.
  return [base = base_, marks = std::move(marks), version] {
    MemeWrapper copy(*base, version);
    for (size_t i = 0; i < marks.size(); ++i) {
      copy.elements[i].id = marks[i].id;
      copy.elements[i].isFavourite = marks[i].isFavourite;
      copy.elements[i].savedSound = marks[i].savedSound;
    }
    return copy.Dump();
  };
}

}  // namespace mb
