#include "storage/popup_save.h"

#include <memory>
#include <optional>

#include "ads/advertisement_manager.h"
#include "core/main_use_info.h"
#include "core/notices.h"
#include "core/sound_requests.h"
#include "localization/custom_localization.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/write_behind.h"
#include "storage/popup_banners.h"
#include "storage/popup_toast.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace {

using engine::setActive;

std::string afterLastSlash(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void showSaveFailed() {
  core::notices().ShowNotification(CustomLocalization::Get("save_failed_title").value_or(""),
                                   CustomLocalization::Get("save_failed").value_or(""));
}

// Marks the meme saved and waits until the grid's write of the mark is done. The catalogue and the balance
// are both written behind, on one worker in the order asked, so a charge asked for after this lands after
// the mark. A mark that did not reach the disk is taken back, and so is the file when this save made it:
// nothing then says the sound was saved.
bool markSaved(MemeElement& meme, const SaveOutcome& outcome, const MarkSaved& mark) {
  meme.savedSound = true;
  auto status = std::make_shared<std::optional<store::Status>>();
  mark(meme, outcome.path, [status](const store::Status& written) { *status = written; });
  store::writeBehind().flush();
  if (*status && status->value()) return true;
  meme.savedSound = false;
  log::warning("the saved mark of " + meme.audioPath + " could not be written; the save is not charged");
  if (!outcome.replaced)
    if (store::Status removed = store::files::remove(outcome.path); !removed) log::error(removed.error());
  return false;
}

}  // namespace

void PopupSave::OnInit(MemeElement& meme, ui::Button* downloadBtn) {
  setActive(downloadCoin, true);
  setActive(downloadAds, true);
  saving = false;  // a fetch that failed never answers; the popup opening anew starts over
  _memeId = meme.id;
  _memeAudio = meme.audioPath;
  _downloadBtn = downloadBtn;
  if (meme.savedSound) {
    if (grid) grid->ShowPopupToastSaved(meme);
    return;
  }
  BannersForOpenPopup();
}

MemeElement* PopupSave::CurrentMeme() const {
  MemeElement* meme = grid ? grid->MemeWithId(_memeId) : nullptr;
  if (meme && meme->audioPath == _memeAudio) return meme;
  log::warning("the meme " + _memeAudio + " is no longer in the catalogue; its save is dropped");
  return nullptr;
}

void PopupSave::OnCloseBtnClick() {
  BannersForClosedPopup();
  object().setActive(false);
}

void PopupSave::OnSaveSoundBtn() {
  if (saving) return;
  startRoutine(SaveSoundOptimize::CheckAndRequestPermissions());
  if (MainUseInfo::Instance().Coins() >= kSaveCost) {
    if (MemeElement* meme = CurrentMeme()) grid->SaveMemeByCoin(*meme, _downloadBtn.get());
  } else {
    setActive(OutOfCoinObj, true);
  }
}

void PopupSave::OnSaveSoundAsAdsBtn() {
  if (saving) return;
  startRoutine(SaveSoundOptimize::CheckAndRequestPermissions());
  engine::Ref<PopupSave> self(this);
  AdvertisementManager::Instance().ShowRewardedVideo(
      [self] {
        if (PopupSave* popup = self.get())
          if (MemeElement* meme = popup->CurrentMeme()) popup->grid->SaveMemeByCoin(*meme, popup->_downloadBtn.get());
      },
      [] {});
}

void SaveMemeSoundForCoins(const MemeElement& meme, PopupSave& popupSave, PopupToast& toast, MarkSaved mark) {
  engine::Ref<PopupSave> popupRef(&popupSave);
  engine::Ref<PopupToast> toastRef(&toast);
  auto finish = [id = meme.id, audio = meme.audioPath, popupRef, toastRef,
                 mark = std::move(mark)](const std::function<SaveOutcome()>& write) {
    PopupSave* popup = popupRef.get();
    PopupToast* shown = toastRef.get();
    if (popup) popup->saving = false;
    if (!popup || !shown) return;
    MemeElement* found = popup->grid ? popup->grid->MemeWithId(id) : nullptr;
    if (!found || found->audioPath != audio) {
      log::warning("the meme " + audio + " left the catalogue while its sound was fetched; nothing is saved or charged");
      return;
    }
    MemeElement& current = *found;
    // A save already done (by another popup's fetch of the same sound) is not charged twice.
    if (current.savedSound) return;
    const SaveOutcome outcome = write();
    if (!outcome.written() || !markSaved(current, outcome, mark)) {
      showSaveFailed();
      return;
    }
    // The saved mark is on disk before the coins are charged: a kill in between may leave a save free,
    // never paid for without its mark.
    BannersForClosedPopup();
    shown->object().setActive(true);
    shown->OnInit(PopupToast::kSaveSuccessfully, current.audioPath, outcome.path);
    popup->object().setActive(false);
    MainUseInfo& wallet = MainUseInfo::Instance();
    if (wallet.Coins() >= PopupSave::kSaveCost)
      wallet.Coins(wallet.Coins() - PopupSave::kSaveCost);
    else
      log::warning("the balance no longer covers the save of " + current.audioPath + "; it is not charged");
  };
  popupSave.saving = true;
  if (audio::ClipPtr clip = meme.clip.get()) {
    finish([&meme, clip] { return SaveSoundOptimize::SaveFile(meme.audioPath, clip, false, false); });
    return;
  }
  core::SoundRequests* player = core::Provided<core::SoundRequests>::current();
  if (!player) {
    popupSave.saving = false;
    return;
  }
  const std::string name = "Sound/" + afterLastSlash(meme.audioPath);
  player->GetAudioClipByUrl(meme.audioPath, [name, finish](audio::ClipPtr clip) {
    finish([&] { return SaveSoundOptimize::SaveFile(name, clip, false, false); });
  });
}

}  // namespace mb
