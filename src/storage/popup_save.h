// PopupSave: offers to save a meme's sound for 10 coins or after a rewarded video. Both end in the grid's
// SaveMemeByCoin; with fewer than 10 coins the coin choice opens the out-of-coin popup instead. A meme that
// is already saved goes straight to the grid's already-saved toast.
//
// MemeSaveSteps is the grid's side of a save (the soundboard grid implements it); SaveMemeSoundForCoins is
// the save-and-charge step its SaveMemeByCoin is built on. Neither keeps a reference into the catalogue
// across a wait: the popup names its meme by id and finds it again through the grid when it acts, and the
// save finds it again when the fetch answers (a reload meanwhile replaces every record).
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "catalogue/meme_element.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/store/write_behind.h"
#include "platform/ui/button.h"

namespace mb {

class PopupToast;

class MemeSaveSteps {
 public:
  virtual ~MemeSaveSteps() = default;
  virtual void SaveMemeByCoin(MemeElement& meme, ui::Button* downloadBtn) = 0;
  virtual void ShowPopupToastSaved(MemeElement& meme) = 0;
  // The catalogue's current record with this id, or null.
  virtual MemeElement* MemeWithId(int32_t id) const = 0;
};

class PopupSave : public engine::Component {
 public:
  static constexpr int kSaveCost = 10;

  engine::Ref<engine::SceneObject> OutOfCoinObj;
  engine::Ref<engine::SceneObject> downloadCoin;
  engine::Ref<engine::SceneObject> downloadAds;
  int32_t _memeId = -1;
  std::string _memeAudio;  // with the id, tells the same meme from another that took its id after a reload
  engine::Ref<ui::Button> _downloadBtn;  // the tile may be rebuilt away while the popup is open
  engine::InterfaceRef<MemeSaveSteps> grid;  // wired with the scene

  // True from a coin or video save's start until it ends (written or failed); the buttons do nothing
  // meanwhile, so a tap made while a web sound downloads cannot charge a second time.
  bool saving = false;

  void OnInit(MemeElement& meme, ui::Button* downloadBtn);
  void OnCloseBtnClick();
  void OnSaveSoundBtn();
  void OnSaveSoundAsAdsBtn();

  // The meme the popup was opened for, as the catalogue holds it now; null (and logged) once it is gone.
  MemeElement* CurrentMeme() const;
};

// A coin save's step on the grid's side, once the file is written and the meme marked saved: it stores the
// mark (the grid rewrites the catalogue, updates the tile's button and logs its analytics event) and hands
// the outcome of that write to `written`.
using MarkSaved =
    std::function<void(MemeElement& meme, const std::string& path, store::WriteBehind::Done written)>;

// Writes the meme's sound into the sound folder: a built-in clip at once, a server sound once the player has
// fetched it ("Sound/" + the last segment of its address). Only when the file was written: the meme is
// marked saved and `mark` stores the mark; only once the mark is on disk: the banners follow the closing
// save popup, the toast opens with the path, the save popup closes, and last the 10 coins are charged, if
// the balance still holds them. That order keeps a kill at any moment from charging for a save whose file
// or mark is lost: at worst the save is free. A file or mark that could not be written charges nothing:
// the mark is taken back, with the file when this save made it, the save-failed notice shows and the save
// popup stays open. A fetch that failed shows the no-connection notice. A meme that left the catalogue
// during the fetch is logged and neither saved nor charged. While it runs, popupSave.saving is true.
void SaveMemeSoundForCoins(const MemeElement& meme, PopupSave& popupSave, PopupToast& toast, MarkSaved mark);

}  // namespace mb
