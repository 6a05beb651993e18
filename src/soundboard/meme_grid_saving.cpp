#include <cctype>

#include "core/sound_requests.h"
#include "core/ui_sounds.h"
#include "platform/sdk/sdk_services.h"
#include "platform/store/log.h"
#include "soundboard/meme_grid_gen.h"
#include "storage/popup_set_ring_tone.h"
#include "storage/popup_toast.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace {

engine::Routine askPermissionThen(std::function<void()> then) {
  co_await SaveSoundOptimize::CheckAndRequestPermissions();
  then();
}

std::string afterLast(const std::string& text, char separator) {
  auto at = text.rfind(separator);
  return at == std::string::npos ? text : text.substr(at + 1);
}

void playClick() {
  core::uiSounds().PlayClickSound();
}

}  // namespace

void MemeGridGen::UpdateDownloadButton(ui::Image* image, bool savedSound) const {
  if (!image) return;
  image->setPicture(savedSound ? savedIcon : defaultSaveIcon);
  image->setColor(savedSound ? savedTint : defaultSaveTint);
}

void MemeGridGen::OnDownloadClick(MemeElement& meme, ui::Button* downloadBtn) {
  // The permission may take frames to answer; the list may be reloaded, and the page rebuilt, by then.
  startRoutine(askPermissionThen([this, id = meme.id, button = engine::Ref<ui::Button>(downloadBtn)] {
    MemeElement* current = MemeWithId(id);
    if (!current) return;
    ShowPopupSaveMeme(*current, button.get());
    playClick();
  }));
}

void MemeGridGen::ShowPopupSaveMeme(MemeElement& meme, ui::Button* downloadBtn) {
  if (!PopupSave) return;
  PopupSave->setActive(true);
  if (auto* popup = PopupSave->get<mb::PopupSave>()) popup->OnInit(meme, downloadBtn);
}

void MemeGridGen::SaveMemeByCoin(MemeElement& meme, ui::Button* downloadBtn) {
  auto* popup = PopupSave ? PopupSave->get<mb::PopupSave>() : nullptr;
  auto* toast = PopupToast ? PopupToast->get<mb::PopupToast>() : nullptr;
  if (!popup || !toast) return;
  // A web sound's fetch answers frames later: by then the page may be rebuilt and the button gone. The
  // event names the page the save started on. The button and the event follow only a mark that was kept.
  engine::Ref<ui::Button> button(downloadBtn);
  const int page = curPage;
  auto mark = [this, button, page](MemeElement& saved, const std::string&, store::WriteBehind::Done written) {
    SaveDownload(saved, [this, button, page, audio = saved.audioPath, written](const store::Status& status) {
      if (status) {
        if (ui::Button* shown = button.get()) UpdateDownloadButton(shown->object().get<ui::Image>(), true);
        sdk::analytics().logEvent(DownloadEventName(audio, page), {});
      }
      written(status);
    });
  };
  SaveMemeSoundForCoins(meme, *popup, *toast, std::move(mark));
}

std::string MemeGridGen::DownloadEventName(const std::string& audioPath, int page) {
  return "Download_sound_" + afterLast(audioPath, '_') + "_Page" + std::to_string(page);
}

void MemeGridGen::ShowPopupToastSaved(MemeElement& meme) {
  if (PopupToast) PopupToast->setActive(true);
  std::string name = meme.audioPath;
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!lower.ends_with(".wav")) name += ".wav";
  const std::string path = (std::filesystem::path(SaveSoundOptimize::GetDownloadDirectory()) / name).string();
  log::info("ShowPopupToastSaved: " + path);
  if (auto* toast = PopupToast ? PopupToast->get<mb::PopupToast>() : nullptr)
    toast->OnInit("Save successfully", meme.audioPath, path);
  if (PopupSave) PopupSave->setActive(false);
}

void MemeGridGen::SaveDownload(const MemeElement&, store::WriteBehind::Done written) {
  if (memeElements) MemeManagerData::Instance().SaveData(*memeElements, std::move(written));
}

void MemeGridGen::ShowPopupSetRingTone(MemeElement& meme) {
  if (PopupSetRingTone) PopupSetRingTone->setActive(true);
  // A web sound's file arrives frames later: by then the scene, and the popup with it, may be gone.
  auto* component = PopupSetRingTone ? PopupSetRingTone->get<mb::PopupSetRingTone>() : nullptr;
  engine::Ref<mb::PopupSetRingTone> popup(component);
  auto offer = [popup](const std::string& path) {
    log::info("ringtone file " + path);
    if (mb::PopupSetRingTone* shown = popup.get()) shown->OnCreate(path);
  };
  if (audio::ClipPtr clip = meme.clip.get()) {
    offer(SaveSoundOptimize::Save(meme.audioPath, clip, false, true));
    return;
  }
  // The player reports a failed fetch with the no-connection notice and never answers.
  core::soundRequests().GetFilePathByUrl(meme.audioPath, offer);
}

}  // namespace mb
