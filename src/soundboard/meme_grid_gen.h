// MemeGridGen: the soundboard grid of the main scene. One page of meme tiles at a time, in the
// all-memes view (two don't-touch decoy tiles per page), the favourites view or the recent view (the
// memes played last, newest first), or the memes a search finds, rebuilt from the shared catalogue list
// on every page or view change. It also keeps the page locks, favourites, the like state of the decoys
// and the save / ringtone actions of a tile.
//
// Index:
//   meme_grid_gen.cpp     views, paging, GenarateGrid, tile building, PlayRandomSound
//   meme_grid_state.cpp   page locks, favourites and the empty-favourites panel, likes
//   meme_grid_saving.cpp  download, coin save, toast and ringtone actions
//
// Preference keys: "page_<n>_locked" (1 locked, 0 open), "TymStatus" (1 liked), "Top10MemeShow" (JSON
// array of the daily picks), "randomToday" (the date text of the last draw).
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/meme_manager_data.h"
#include "catalogue/meme_search.h"
#include "core/unique_component.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "soundboard/pictures_ahead.h"
#include "storage/popup_save.h"

namespace mb {

class SoundButton;

class SwipeController;

class MemeGridGen : public UniqueComponent<MemeGridGen, OnDuplicate::DestroyComponent>, public MemeSaveSteps {
 public:
  static constexpr const char* kTymStatus = "TymStatus";
  static constexpr const char* kTop10MemeShow = "Top10MemeShow";
  static constexpr const char* kRandomToday = "randomToday";
  static constexpr int kDailyPickCount = 10;
  static constexpr int kOpenPages = 4;
  static constexpr int kSaveCost = 10;

  static MemeGridGen* instance() { return Instance(); }

  engine::Ref<SwipeController> swipeController;
  engine::Ref<MemeManagerData> memeManagerData;
  std::shared_ptr<MemeList> memeElements;
  engine::Template pictureTileTemplate;
  engine::Template textTileTemplate;
  engine::Ref<engine::SceneObject> gridContainer;
  ui::PictureRef favouriteIcon, defaultIcon;
  ui::PictureRef DefaultTab, ToggleTab;
  engine::Ref<engine::SceneObject> PopupReward;
  engine::Ref<ui::Button> showFav;
  engine::Ref<ui::Button> ShowAll;
  engine::Ref<ui::Button> settingBtn;
  engine::Ref<ui::Button> ShowRecent;
  engine::Ref<engine::SceneObject> NextButton;
  engine::Ref<engine::SceneObject> PreButton;
  engine::Ref<engine::SceneObject> ShowUIEmpty;
  engine::Template dontTouchTileTemplate;
  engine::Ref<engine::SceneObject> ContainerFavEmpty;
  engine::Ref<engine::SceneObject> SearchNoMatch;  // the note shown while a search finds nothing
  // What Random plays when its meme has no tile on the page: a short note with the caption.
  engine::Ref<engine::SceneObject> randomNote;
  engine::Ref<ui::Label> randomNoteText;
  static constexpr double kRandomNoteSeconds = 2.5;
  // The screen-wide controls, which the keyboard presses too.
  engine::Ref<engine::SceneObject> LoopButton;
  engine::Ref<engine::SceneObject> SpamButton;
  engine::Ref<engine::SceneObject> StopButton;
  engine::Ref<engine::SceneObject> RandomButton;
  std::map<int, bool> lockedPages;
  engine::Ref<ui::Button> WatchedAds;
  bool isLiked = false;
  int memePerPage = 12;
  int curPage = 1;
  int maxPage = 0;
  bool showMemeFav = false;
  // The recent view; its list is read when the page is built, so a press in it keeps its tile in place.
  bool showRecent = false;
  // While not empty, the page shows the memes of the open pages whose captions hold it (MemeSearch),
  // over whichever view was on.
  std::string searchQuery;
  engine::Ref<engine::SceneObject> PopupToast;
  engine::Ref<engine::SceneObject> PopupSave;
  engine::Ref<engine::SceneObject> PopupSetRingTone;
  ui::PictureRef defaultSaveIcon, savedIcon;

  // Tints that go with the pictures above, so a heart or tab reads without artwork.
  Color favouriteTint = Color::rgb(0xff4d6d), defaultTint = Color::rgb(0xffffff, 0.85f);
  Color toggleTabTint = Color::rgb(0xffd400), defaultTabTint = Color::rgb(0x3b2766);
  Color savedTint = Color::rgb(0x4cd964), defaultSaveTint = Color::rgb(0xffffff, 0.85f);

  // Grid and pages.
  void OnInitMeme();
  void assignIDAndGenarateGrid();
  void GenarateGrid();
  void ShowAllMemes();
  void ShowFavouriteMemes();
  void ShowRecentMemes();
  // Filters by `query` from page 1; an empty query returns to the view and page before the search.
  void Search(const std::string& query);
  // Whether the meme at this catalogue position is on a page that is open (pages 1 to 4, or unlocked).
  bool IsOnOpenPage(size_t index) const;
  void ShowSettings();
  void NextPage();
  void PrevPage();
  void Back();
  // Plays a meme of an open page: through its tile (with the tile's ring) when it is on the page,
  // else on the player with the note.
  void PlayRandomSound();
  // Plays one meme as PlayRandomSound plays its pick; false when it has no tile here and no clip (a web
  // sound whose page is not shown).
  bool PlayMeme(MemeElement& meme);
  // The tile of the page that plays `meme`, if the page shows it.
  SoundButton* TileOf(const MemeElement& meme) const;
  std::string today() const;
  void UpdateFavFolder(const ui::PictureRef& picture);
  void UpdateAllFolder(const ui::PictureRef& picture);
  void UpdateSettingButton(const ui::PictureRef& picture);
  engine::SceneObject& BuildMemeTile(MemeElement& meme, int tileIndex, engine::SceneObject& parent);
  engine::SceneObject& CreateDontTouchButton();

  // Page locks.
  static std::string PageKey(int page);
  void LoadLockedPage();
  bool CheckLockPage(int page) const;
  void updatePopupReward();
  void ShowAdReward(int page);
  void UnlockPage(int page);
  void SavePageUnlock();

  // Favourites.
  void UpdateFavButton(ui::Image* image, bool isFavourite) const;
  void ToggleFavourite(MemeElement& meme, ui::Image* heart);
  void SaveFavourite(const MemeElement& meme);
  void LoadFavourites();
  // The record with `id` in the list in use, or null when it has none (a reload may have shortened it).
  MemeElement* MemeWithId(int32_t id) const override;
  void ShowEmptyFav(bool isEmpty);
  void HideEmptyFav();
  // Today's picks: the stored ones when drawn today, else a new draw that is stored.
  std::vector<MemeElement*> DailyPicks();

  // Likes.
  static bool LoadTymStatus();
  static void SaveTymStatus(bool liked);
  void UpdateTymButton(ui::Image* image, bool liked) const;

  // Saving and ringtones.
  void UpdateDownloadButton(ui::Image* image, bool savedSound) const;
  void OnDownloadClick(MemeElement& meme, ui::Button* downloadBtn);
  void ShowPopupSaveMeme(MemeElement& meme, ui::Button* downloadBtn);
  void SaveMemeByCoin(MemeElement& meme, ui::Button* downloadBtn) override;
  void ShowPopupToastSaved(MemeElement& meme) override;
  // Rewrites the catalogue; `written` learns how that went (never run while the grid has no list).
  void SaveDownload(const MemeElement& meme, store::WriteBehind::Done written = {});
  void ShowPopupSetRingTone(MemeElement& meme);
  // "Download_sound_{0}_Page{1}" with the last "_" piece of the audio path and the page.
  static std::string DownloadEventName(const std::string& audioPath, int page);

 private:
  std::vector<MemeElement*> viewList();
  std::vector<MemeElement*> recentList() const;
  std::vector<MemeElement*> searchList();
  MemeSearch search_;  // indexed on the first search
  PicturesAhead picturesAhead_;
  void prepareNear(const std::vector<MemeElement*>& view, int start, int end, int nextEnd);
  static std::vector<ui::PictureRef> picturesOf(const std::vector<MemeElement*>& view, int start, int end);
  int pageBeforeSearch_ = 1;
  void showView(bool favourites, bool recentView);
  void showTabs();
  void ShowRandomNote(const MemeElement& meme);
  engine::Routine HideRandomNote(uint64_t shown);
  uint64_t randomNotesShown_ = 0;
  Color tabTint(const ui::PictureRef& picture) const;
  void wireTileButtons(engine::SceneObject& tile, MemeElement& meme);
  std::vector<MemeElement*> drawPicks();
  std::vector<MemeElement*> restorePicks(const std::string& json);
  void storePicks(const std::vector<MemeElement*>& picks);
};

}  // namespace mb
