/*
 * Keeps the state that outlives a single page: page locks, daily picks and the like flag sit in
 * preferences, while a favourite is a field of its catalogue record and is stored by saving the
 * whole list. LoadLockedPage fills lockedPages from the preferences and needs maxPage set
 * beforehand; the lock check, the reward overlay and the unlock then work on that map. An empty
 * favourites view is filled with tiles built from the day's picks, which are drawn once and
 * restored by later calls on the same date.
 */
#include <algorithm>
#include <random>

#include "ads/advertisement_manager.h"
#include "core/notices.h"
#include "core/ui_sounds.h"
#include "localization/custom_localization.h"
#include "platform/store/json.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "soundboard/daily_picks.h"
#include "soundboard/meme_grid_gen.h"
#include "storage/popup_banners.h"

namespace mb {

std::string MemeGridGen::PageKey(int page) { return "page_" + std::to_string(page) + "_locked"; }

// On a first run with maxPage 6, pages 1 to 4 are stored as 0 and pages 5 and 6 as 1. Later runs
// keep the stored value from page 5 on, so an unlocked page stays open.
void MemeGridGen::LoadLockedPage() {
  auto& prefs = store::prefs();
  for (int p = 1; p <= maxPage; ++p) {
    const std::string key = PageKey(p);
    if (p <= kOpenPages) {
      lockedPages[p] = false;
      prefs.setInt(key, 0);
    } else if (prefs.hasKey(key)) {
      lockedPages[p] = prefs.getInt(key) != 0;
    } else {
      lockedPages[p] = true;
      prefs.setInt(key, 1);
    }
    prefs.save();
  }
}

// GoToPage sets curPage to `page` before it asks, so the current page is the one asked about. The
// favourites, recent and search views number their own pages, which no lock applies to.
bool MemeGridGen::CheckLockPage(int) const {
  auto lock = lockedPages.find(curPage);
  // A page without an entry in lockedPages counts as open.
  return lock != lockedPages.end() && lock->second && !showMemeFav && !showRecent && searchQuery.empty();
}

void MemeGridGen::updatePopupReward() {
  if (!PopupReward) return;
  if (CheckLockPage(curPage)) {
    BannersForOpenPopup();
    PopupReward->setActive(true);
  } else if (PopupReward->activeSelf()) {
    // Leaving a locked page closes its overlay, and a closing popup gives the bottom banner back.
    PopupReward->setActive(false);
    BannersForClosedPopup();
  }
}

void MemeGridGen::ShowAdReward(int page) {
  if (!core::reachableOrNotice()) return;
  // The ad can outlast the grid, so the callback goes through a Ref and does nothing once the grid
  // is gone.
  engine::Ref<MemeGridGen> self(this);
  AdvertisementManager::Instance().ShowRewardedVideo(
      [self, page] {
        if (MemeGridGen* grid = self.get()) grid->UnlockPage(page);
      },
      [] {});
}

void MemeGridGen::UnlockPage(int page) {
  if (auto lock = lockedPages.find(page); lock != lockedPages.end()) {
    lock->second = false;
    log::info("Page " + std::to_string(page) + " unlocked.");
  }
  // SavePageUnlock covers pages up to curPage only. If the user went from page 6 back to 3 before
  // the reward came, this line is what stores page 6; the save in the next call flushes it.
  store::prefs().setInt(PageKey(page), 0);
  SavePageUnlock();
  GenarateGrid();
  BannersForClosedPopup();
}

void MemeGridGen::SavePageUnlock() {
  auto& prefs = store::prefs();
  for (int q = 1; q <= curPage; ++q)
    if (auto lock = lockedPages.find(q); lock != lockedPages.end()) prefs.setInt(PageKey(q), lock->second ? 1 : 0);
  prefs.save();
}

void MemeGridGen::UpdateFavButton(ui::Image* image, bool isFavourite) const {
  if (!image) return;
  image->setPicture(isFavourite ? favouriteIcon : defaultIcon);
  image->setColor(isFavourite ? favouriteTint : defaultTint);
}

void MemeGridGen::ToggleFavourite(MemeElement& meme, ui::Image* heart) {
  meme.isFavourite = !meme.isFavourite;
  UpdateFavButton(heart, meme.isFavourite);
  // The save writes the shared list, so `meme` must be a record of that list and must be flipped
  // before this call.
  SaveFavourite(meme);
  core::uiSounds().PlayClickSound();
  if (meme.isFavourite)
    core::notices().ShowNotification(CustomLocalization::Get("add_favourite").value_or(""),
                                     CustomLocalization::Get("add_favourite_successfully").value_or(""));
}

void MemeGridGen::SaveFavourite(const MemeElement&) {
  if (memeElements) MemeManagerData::Instance().SaveData(*memeElements);
}

// The list may be replaced here, so a record needed afterwards should be looked up again with
// MemeWithId.
void MemeGridGen::LoadFavourites() {
  if (memeManagerData) memeElements = memeManagerData->LoadData();
}

void MemeGridGen::ShowEmptyFav(bool isEmpty) {
  if (!isEmpty) return;
  if (PopupReward) PopupReward->setActive(false);
  if (ShowUIEmpty) ShowUIEmpty->setActive(true);
  if (NextButton) NextButton->setActive(false);
  if (PreButton) PreButton->setActive(false);
  if (!ContainerFavEmpty) return;
  const auto children = ContainerFavEmpty->children();
  // Child 0 is kept and the tiles of an earlier call go, last first: with four children, 3, 2 and
  // 1 are destroyed. An empty container ends the loop at once.
  for (size_t i = children.size(); i-- > 1;) {
    children[i]->setActive(false);
    children[i]->destroy();
  }
  const auto picks = DailyPicks();
  for (size_t j = 0; j < picks.size(); ++j) BuildMemeTile(*picks[j], static_cast<int>(j), *ContainerFavEmpty);
}

// The pick tiles stay in their container until the next ShowEmptyFav replaces them.
void MemeGridGen::HideEmptyFav() {
  if (ShowUIEmpty) ShowUIEmpty->setActive(false);
  if (NextButton) NextButton->setActive(true);
  if (PreButton) PreButton->setActive(true);
}

std::vector<MemeElement*> MemeGridGen::DailyPicks() {
  if (!memeElements) return {};
  const std::string stamp = today();
  if (store::prefs().getString(kRandomToday) == stamp) {
    auto picks = restorePicks(store::prefs().getString(kTop10MemeShow));
    // If nothing could be restored, a new draw replaces the stored one even on the same date.
    if (!picks.empty()) return picks;
  }
  auto picks = drawPicks();
  storePicks(picks);
  store::prefs().setString(kRandomToday, stamp);
  store::prefs().save();
  return picks;
}

// Gives each meme a random key and takes the first ten in key order, so no record is picked twice:
// keys 7, 2, 9 yield the second, first, third. A shorter catalogue is returned whole. The pointers
// lead into memeElements, which must not be null.
std::vector<MemeElement*> MemeGridGen::drawPicks() {
  std::vector<std::pair<uint32_t, MemeElement*>> keyed;
  std::mt19937 generator{std::random_device{}()};
  for (auto& meme : *memeElements) keyed.emplace_back(generator(), &meme);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  std::vector<MemeElement*> picks;
  for (size_t i = 0; i < keyed.size() && picks.size() < kDailyPickCount; ++i) picks.push_back(keyed[i].second);
  return picks;
}

std::vector<MemeElement*> MemeGridGen::restorePicks(const std::string& json) {
  return RestorePicks(json, *memeElements, kDailyPickCount);
}

// Only sets the preference; DailyPicks saves it together with the date.
void MemeGridGen::storePicks(const std::vector<MemeElement*>& picks) {
  store::Json array = store::Json::array();
  for (const MemeElement* meme : picks) {
    store::Json item = store::Json::object();
    item.set("id", meme->id);
    item.set("imagePath", meme->imagePath);
    item.set("text", meme->text);
    item.set("audioPath", meme->audioPath);
    item.set("effectType", static_cast<int>(meme->effectType));
    item.set("duration", meme->duration);
    item.set("rotationSpeed", meme->rotationSpeed);
    item.set("isFavourite", meme->isFavourite);
    item.set("savedSound", meme->savedSound);
    array.push_back(std::move(item));
  }
  store::prefs().setString(kTop10MemeShow, array.dump());
}

// A missing key reads as 0, not liked.
bool MemeGridGen::LoadTymStatus() { return store::prefs().getInt(kTymStatus, 0) == 1; }

void MemeGridGen::SaveTymStatus(bool liked) {
  store::prefs().setInt(kTymStatus, liked ? 1 : 0);
  store::prefs().save();
}

void MemeGridGen::UpdateTymButton(ui::Image* image, bool liked) const {
  if (!image) return;
  image->setPicture(liked ? favouriteIcon : defaultIcon);
  image->setColor(liked ? favouriteTint : defaultTint);
}

}  // namespace mb
