/*
 * Builds the soundboard page on show. The tab, search and paging methods change the state
 * (showMemeFav, showRecent, searchQuery, curPage) and then call GenarateGrid, which picks the
 * memes through viewList, works out maxPage, replaces the tiles and prepares the following page.
 * Views hold pointers into memeElements, so marks set on a tile reach the catalogue. Click
 * handlers outlive such a list and look their meme up by id instead. UpdateMaxPage has to follow
 * GenarateGrid, which computes the value.
 */
#include "soundboard/meme_grid_gen.h"

#include <algorithm>
#include <cmath>

#include "catalogue/recently_played.h"
#include "localization/custom_localization.h"
#include "platform/store/prefs.h"
#include "platform/ui/label.h"
#include "playback/game_manage.h"
#include "playback/sound_button.h"
#include "soundboard/swipe_controller.h"
#include "storage/popup_banners.h"

namespace mb {

namespace {

// Destroy is deferred to the end of the frame; hiding first keeps the old tiles off this frame's picture.
void clearChildren(engine::SceneObject& parent, size_t keep = 0) {
  const auto children = parent.children();
  // Goes from the last child down to index `keep`: with 4 children and keep = 1, it removes 3, 2
  // and 1. The test comes before the decrement takes effect, so an empty parent is fine despite
  // the unsigned index.
  for (size_t i = children.size(); i-- > keep;) {
    children[i]->setActive(false);
    children[i]->destroy();
  }
}

void setTab(ui::Button* tab, const ui::PictureRef& picture, Color tint) {
  if (!tab) return;
  if (auto* image = tab->object().get<ui::Image>()) {
    image->setPicture(picture);
    image->setColor(tint);
  }
}

}  // namespace

void MemeGridGen::OnInitMeme() {
  memeElements = MemeManagerData::Instance().memeElements;
  // Without memes neither the grid nor the swipe controller is set up.
  if (!memeElements || memeElements->empty()) return;
  assignIDAndGenarateGrid();
  if (swipeController) swipeController->OnInit();
}

void MemeGridGen::assignIDAndGenarateGrid() {
  // An id is the meme's position in the list. Ids must be assigned before tiles are built, because
  // the buttons capture them.
  for (size_t i = 0; i < memeElements->size(); ++i) (*memeElements)[i].id = static_cast<int32_t>(i);
  GenarateGrid();
}

std::vector<MemeElement*> MemeGridGen::viewList() {
  std::vector<MemeElement*> view;
  if (!memeElements) return view;
  // A query wins over the chosen tab: it searches the whole catalogue, even from the favourites or
  // recent view.
  if (!searchQuery.empty()) return searchList();
  if (showRecent) return recentList();
  for (auto& meme : *memeElements)
    if (!showMemeFav || meme.isFavourite) view.push_back(&meme);
  return view;
}

// The stored order, each path resolved in the catalogue; paths of memes it no longer holds are skipped.
std::vector<MemeElement*> MemeGridGen::recentList() const {
  std::vector<MemeElement*> view;
  for (const std::string& path : recent::Load()) {
    auto it = std::find_if(memeElements->begin(), memeElements->end(),
                           [&path](const MemeElement& m) { return m.audioPath == path; });
    if (it != memeElements->end()) view.push_back(&*it);
  }
  return view;
}

// A search finds nothing a locked page holds: unlocking stays the way to those memes.
std::vector<MemeElement*> MemeGridGen::searchList() {
  // Indexed before each search, because both the list and the language may have changed since the
  // last one.
  search_.Index(*memeElements, CustomLocalization::LanguageName(CustomLocalization::currentLanguage));
  std::vector<MemeElement*> view;
  for (size_t i : search_.Find(searchQuery))
    if (IsOnOpenPage(i)) view.push_back(&(*memeElements)[i]);
  return view;
}

bool MemeGridGen::IsOnOpenPage(size_t index) const {
  // Pages here are those of the full catalogue, not of the current view: with 12 per page, index
  // 25 lies on page 3.
  const int page = static_cast<int>(index) / memePerPage + 1;
  if (page <= kOpenPages) return true;
  // The lock state in memory takes precedence; the preference is read only for pages not in the
  // map. There 0 means open, and a missing entry counts as locked.
  auto lock = lockedPages.find(page);
  if (lock != lockedPages.end()) return !lock->second;
  return store::prefs().getInt(PageKey(page), 1) == 0;
}

void MemeGridGen::Search(const std::string& query) {
  if (query == searchQuery) return;
  // Saved only when a search begins, not on each further letter: from page 4, typing "c" and then
  // "ca" and clearing the field leads back to page 4.
  if (searchQuery.empty()) pageBeforeSearch_ = curPage;
  searchQuery = query;
  curPage = query.empty() ? pageBeforeSearch_ : 1;
  if (swipeController) swipeController->updateArrowButton();
  GenarateGrid();
  if (swipeController) swipeController->UpdateMaxPage();
}

void MemeGridGen::showTabs() {
  const bool all = !showMemeFav && !showRecent;
  setTab(showFav, showMemeFav ? ToggleTab : DefaultTab, showMemeFav ? toggleTabTint : defaultTabTint);
  setTab(ShowAll, all ? ToggleTab : DefaultTab, all ? toggleTabTint : defaultTabTint);
  setTab(ShowRecent, showRecent ? ToggleTab : DefaultTab, showRecent ? toggleTabTint : defaultTabTint);
}

void MemeGridGen::GenarateGrid() {
  if (gridContainer) clearChildren(*gridContainer);
  std::vector<MemeElement*> view = viewList();
  showTabs();
  const int count = static_cast<int>(view.size());
  // Rounded up, so 25 memes at 12 per page make 3 pages, and an empty view makes 0.
  maxPage = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(memePerPage)));
  if (SearchNoMatch) SearchNoMatch->setActive(view.empty() && !searchQuery.empty());
  if (view.empty()) {
    picturesAhead_.Near({}, {});
    if (showMemeFav && searchQuery.empty()) ShowEmptyFav(true);
    if (showRecent || !searchQuery.empty()) HideEmptyFav();
    // Leaving here also keeps curPage as it is; with maxPage 0 the clamp below would set it to 0.
    return;
  }
  HideEmptyFav();
  if (curPage < 1) curPage = 1;
  // A view can shrink under the current page: if 13 favourites become 12, page 2 no longer exists
  // and page 1 is shown.
  if (curPage > maxPage) curPage = maxPage;
  LoadLockedPage();
  updatePopupReward();

  // Half-open range into the view: page 2 of 20 memes covers 12 to 19, so onPage is 8.
  const int start = (curPage - 1) * memePerPage;
  const int end = std::min(curPage * memePerPage, count);
  const int onPage = end - start;
  const int half = (onPage + 1) / 2;
  auto& random = engine().random();
  // One don't-touch tile goes into each half of the page, the upper bounds being excluded. On a
  // full page of 12, half is 6, so a falls in 0 to 4 and b in 7 to 11, and the two tiles are never
  // side by side.
  const int a = random.range(0, half - 1);
  const int b = random.range(half + 1, onPage);
  for (int i = start; i < end; ++i) {
    const int k = i - start;
    // Only the plain view of all memes gets don't-touch tiles. Each is created just before meme k,
    // which places it ahead of that meme in the container.
    if (!showMemeFav && !showRecent && searchQuery.empty()) {
      if (k == a) CreateDontTouchButton();
      if (k == b) CreateDontTouchButton();
    }
    if (gridContainer) BuildMemeTile(*view[i], i, *gridContainer);
  }
  prepareNear(view, start, end, std::min(end + memePerPage, count));
  if (WatchedAds) {
    // The button outlives the page, so without this each rebuild would add a listener and one
    // press would call ShowAdReward several times.
    WatchedAds->removeAllClickListeners();
    WatchedAds->addClickListener(engine::whileAlive(this, [this] { ShowAdReward(curPage); }));
  }
}

// The page's pictures decode on the worker ahead of its draw (its tiles queued their clips); the next
// page's pictures and clips wait behind, so paging on finds them decoded and a press right after plays.
void MemeGridGen::prepareNear(const std::vector<MemeElement*>& view, int start, int end, int nextEnd) {
  // On page 1 of 30 memes this covers 12 to 23; on the last page end equals nextEnd and the list
  // is empty.
  const std::vector<ui::PictureRef> next = picturesOf(view, end, nextEnd);
  picturesAhead_.Near(picturesOf(view, start, end), next);
  for (int i = end; i < nextEnd; ++i) view[static_cast<size_t>(i)]->clip.prefetch(store::Turn::Last);
}

std::vector<ui::PictureRef> MemeGridGen::picturesOf(const std::vector<MemeElement*>& view, int start, int end) {
  std::vector<ui::PictureRef> pictures;
  for (int i = start; i < end; ++i) {
    MemeElement& meme = *view[static_cast<size_t>(i)];
    if (!meme.image) meme.LoadAssets();
    // Text memes have no picture and are left out, so the result can be shorter than the range.
    if (meme.image) pictures.push_back(meme.image);
  }
  return pictures;
}

engine::SceneObject& MemeGridGen::BuildMemeTile(MemeElement& meme, int tileIndex, engine::SceneObject& parent) {
  // Must come first: whether an image was loaded decides between the picture and the text tile.
  meme.LoadAssets();
  engine::SceneObject* tile = nullptr;
  if (meme.image) {
    tile = &engine().instantiate(pictureTileTemplate, &parent);
    tile->setName("button_" + std::to_string(tileIndex));
    if (auto* images = tile->child("Images"))
      if (auto* image = images->get<ui::Image>()) {
        image->setPicture(meme.image);
        meme.ApplyEffect(*tile);
      }
  } else {
    tile = &engine().instantiate(textTileTemplate, &parent);
    // A meme without text keeps the label of the template.
    if (auto* label = tile->getInChildren<ui::RichLabel>(true); label && !meme.text.empty()) label->setText(meme.text);
  }
  wireTileButtons(*tile, meme);
  // The path given here is what TileOf later compares to find the tile of a meme.
  if (auto* sound = tile->get<SoundButton>()) sound->OnInit(meme.clip, meme.audioPath);
  return *tile;
}

// Returns null when no meme has the id; the click handlers then do nothing.
MemeElement* MemeGridGen::MemeWithId(int32_t id) const {
  if (!memeElements) return nullptr;
  for (MemeElement& meme : *memeElements)
    if (meme.id == id) return &meme;
  return nullptr;
}

// The buttons name their meme by id: a reload replaces the list the tile was built from.
void MemeGridGen::wireTileButtons(engine::SceneObject& tile, MemeElement& meme) {
  engine::SceneObject* fun = tile.child("FunBtn");
  if (!fun) return;
  auto buttonOf = [fun](const char* name) -> ui::Button* {
    auto* o = fun->child(name);
    return o ? o->get<ui::Button>() : nullptr;
  };
  if (auto* fav = buttonOf("FavouriteButton")) {
    auto* heart = fav->object().get<ui::Image>();
    // Shows the stored mark at once, so a rebuilt tile matches the catalogue before any press.
    UpdateFavButton(heart, meme.isFavourite);
    fav->removeAllClickListeners();
    fav->addClickListener(engine::whileAlive(this, [this, id = meme.id, heart] {
      if (MemeElement* current = MemeWithId(id)) ToggleFavourite(*current, heart);
    }));
  }
  if (auto* download = buttonOf("DownloadBtn")) {
    UpdateDownloadButton(download->object().get<ui::Image>(), meme.savedSound);
    download->removeAllClickListeners();
    download->addClickListener(engine::whileAlive(this, [this, id = meme.id, download] {
      if (MemeElement* current = MemeWithId(id)) OnDownloadClick(*current, download);
    }));
  }
  if (auto* ringtone = buttonOf("SetRingtone")) {
    ringtone->removeAllClickListeners();
    ringtone->addClickListener(engine::whileAlive(this, [this, id = meme.id] {
      if (MemeElement* current = MemeWithId(id)) ShowPopupSetRingTone(*current);
    }));
  }
}

engine::SceneObject& MemeGridGen::CreateDontTouchButton() {
  auto& tile = engine().instantiate(dontTouchTileTemplate, gridContainer);
  tile.setName("DontTouchButton");
  if (auto* likeObject = tile.child("LikeButton"))
    if (auto* like = likeObject->get<ui::Button>()) {
      auto* heart = likeObject->get<ui::Image>();
      // All don't-touch tiles share this one flag. It is reloaded for every tile built, so a
      // rebuilt page shows what was last saved.
      isLiked = LoadTymStatus();
      UpdateTymButton(heart, isLiked);
      like->removeAllClickListeners();
      like->addClickListener(engine::whileAlive(this, [this, heart] {
        isLiked = !isLiked;
        UpdateTymButton(heart, isLiked);
        SaveTymStatus(isLiked);
      }));
    }
  return tile;
}

void MemeGridGen::ShowAllMemes() { showView(false, false); }

void MemeGridGen::ShowFavouriteMemes() { showView(true, false); }

void MemeGridGen::ShowRecentMemes() { showView(false, true); }

void MemeGridGen::showView(bool favourites, bool recentView) {
  showMemeFav = favourites;
  showRecent = recentView;
  // showTabs leaves the settings tab alone, so its highlight is taken away here.
  UpdateSettingButton(DefaultTab);
  curPage = 1;
  if (swipeController) swipeController->updateArrowButton();
  GenarateGrid();
  if (swipeController) swipeController->UpdateMaxPage();
}

// Changes only the look of the tabs: the view flags stay, and the next GenarateGrid lights the tab
// of the current view again.
void MemeGridGen::ShowSettings() {
  setTab(ShowAll, DefaultTab, defaultTabTint);
  setTab(showFav, DefaultTab, defaultTabTint);
  setTab(ShowRecent, DefaultTab, defaultTabTint);
  setTab(settingBtn, ToggleTab, toggleTabTint);
}

void MemeGridGen::NextPage() {
  const int count = memeElements ? static_cast<int>(memeElements->size()) : 0;
  // The limit is the page count of the whole catalogue, rounded up: (25 + 11) / 12 is 3. In a
  // shorter view GenarateGrid pulls curPage back to that view's maxPage.
  if (curPage < (count + memePerPage - 1) / memePerPage) {
    ++curPage;
    GenarateGrid();
  }
}

void MemeGridGen::PrevPage() {
  if (curPage <= 1) return;
  --curPage;
  GenarateGrid();
}

void MemeGridGen::Back() {
  curPage = 1;
  if (swipeController) swipeController->updateArrowButton();
  GenarateGrid();
  if (swipeController) swipeController->UpdateMaxPage();
  BannersForClosedPopup();
}

void MemeGridGen::PlayRandomSound() {
  if (!memeElements) return;
  const int count = static_cast<int>(memeElements->size());
  std::vector<MemeElement*> open;
  for (int p = 1; p <= maxPage; ++p) {
    auto lock = lockedPages.find(p);
    if (lock != lockedPages.end() && lock->second) continue;
    // The bound stops at the last meme on a partly filled page: with 25 memes, page 3 yields index
    // 24 only.
    for (int i = (p - 1) * memePerPage; i < std::min(p * memePerPage, count); ++i) {
      MemeElement& meme = (*memeElements)[i];
      if (!showMemeFav || meme.isFavourite) open.push_back(&meme);
    }
  }
  // Needed before the draw, which would otherwise index an empty list.
  if (open.empty()) return;
  PlayMeme(*open[engine().random().range(0, static_cast<int>(open.size()))]);
}

bool MemeGridGen::PlayMeme(MemeElement& meme) {
  // A tile on show plays through its own button. Without one, the sound goes straight to
  // GameManage, and this method records it as recent and shows a note naming the meme.
  if (SoundButton* tile = TileOf(meme)) {
    tile->StartSound();
    return true;
  }
  if (!meme.clip || !GameManage::instance()) return false;
  audio::ClipPtr clip = meme.clip.get();
  // Checked before anything is recorded, so a clip that cannot be had does not enter the recent
  // list.
  if (!clip) return false;
  GameManage::instance()->PlaySound(clip);
  recent::Played(meme.audioPath);
  ShowRandomNote(meme);
  return true;
}

SoundButton* MemeGridGen::TileOf(const MemeElement& meme) const {
  if (!gridContainer) return nullptr;
  // Old tiles remain children until the end of the frame, hence the isDestroyed test; children
  // without a SoundButton are passed over.
  for (auto* tile : gridContainer->children())
    if (auto* sound = tile->get<SoundButton>(); sound && !tile->isDestroyed() && sound->_audioPath == meme.audioPath)
      return sound;
  return nullptr;
}

void MemeGridGen::ShowRandomNote(const MemeElement& meme) {
  if (!randomNote || !randomNoteText) return;
  randomNoteText->setText("\u266a " + meme.Caption());
  randomNote->setActive(true);
  // Each note gets a new number, which its own hide timer carries along.
  startRoutine(HideRandomNote(++randomNotesShown_));
}

engine::Routine MemeGridGen::HideRandomNote(uint64_t shown) {
  co_await engine::waitRealSeconds(kRandomNoteSeconds);
  // Only the newest note's timer may hide it: if note 2 appears while timer 1 still runs, timer 1
  // wakes with 1 against 2 and leaves it on screen.
  if (shown == randomNotesShown_ && randomNote) randomNote->setActive(false);
}

std::string MemeGridGen::today() const {
  auto now = engine().localNow();
  // Month, day and year without leading zeros: good for testing equality, not for sorting as text.
  return std::to_string(now.month) + "/" + std::to_string(now.day) + "/" + std::to_string(now.year);
}

// Without artwork both tab pictures are empty; the tint then shows the default look.
void MemeGridGen::UpdateFavFolder(const ui::PictureRef& picture) { setTab(showFav, picture, tabTint(picture)); }
void MemeGridGen::UpdateAllFolder(const ui::PictureRef& picture) { setTab(ShowAll, picture, tabTint(picture)); }
void MemeGridGen::UpdateSettingButton(const ui::PictureRef& picture) { setTab(settingBtn, picture, tabTint(picture)); }

Color MemeGridGen::tabTint(const ui::PictureRef& picture) const {
  // showTabs and ShowSettings choose the tint themselves instead of asking here, so a selected tab
  // still stands out when both pictures are empty.
  return picture == ToggleTab && picture != DefaultTab ? toggleTabTint : defaultTabTint;
}

}  // namespace mb
