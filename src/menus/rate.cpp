/*
 * Paints the stars, records the rating and closes the panel, all within one press of a star. The
 * stored flag answers ShouldShowRatePanel, while isRate in the player data is what the hub's
 * review button tests. Showing and hiding the panel also swap the ad banners.
 */
#include "menus/rate.h"

#include "core/player_data.h"
#include "menus/app_links.h"
#include "platform/engine/object.h"
#include "platform/os/url_opener.h"
#include "platform/store/prefs.h"
#include "storage/popup_banners.h"

namespace mb {

void Rate::Rating(int rating) {
  currentRating = rating;
  for (size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i]) continue;
    // Indexes start at 0 and ratings at 1: a rating of 3 fills stars 0, 1 and 2.
    const bool filled = static_cast<int>(i) < rating;
    stars[i]->setPicture(filled ? selectSao : defSao);
    stars[i]->setColor(filled ? selectTint : defTint);
  }
  if (rating >= 5) {
    OpenStore();
    PlayerData::Instance().gameData.isRate = true;
  }
  MarkAsRated();
  HideRate();
}

void Rate::ShowRate() {
  BannersForOpenPopup();
  if (RatePanel) RatePanel->setActive(true);
}

void Rate::HideRate() {
  BannersForClosedPopup();
  if (RatePanel) RatePanel->setActive(false);
}

// Leaves the banners as they are, unlike HideRate.
void Rate::HideRateNoAds() {
  if (RatePanel) RatePanel->setActive(false);
}

bool Rate::ShouldShowRatePanel() { return store::prefs().getInt(HAS_RATED_KEY, 0) == 0; }

void Rate::OpenStore() { os::openUrl(StorePageUrl(AppPackageId())); }

void Rate::MarkAsRated() {
  store::prefs().setInt(HAS_RATED_KEY, 1);
  // Saved at once, so the answer does not wait for a later save.
  store::prefs().save();
}

}  // namespace mb
