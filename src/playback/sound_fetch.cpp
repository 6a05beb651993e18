/*
 * Turns an audio path into an address, tries the cache entry for it, and downloads when there is
 * none or it does not load. FetchThen wraps this for callers: it runs the routine on their
 * component, reports failures itself and passes on only real clips.
 */
#include "playback/sound_fetch.h"

#include "core/notices.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "services/remote_config.h"

namespace mb {

namespace {

constexpr std::string_view kPlaceholder = "urldownload/";

}  // namespace

std::string FormFetchAddress(std::string_view audioPath, std::string_view contentBase) {
  if (contentBase.empty() && audioPath.empty()) return {};
  std::string address;
  size_t from = 0;
  for (size_t at = audioPath.find(kPlaceholder); at != std::string_view::npos;
       at = audioPath.find(kPlaceholder, from)) {
    // Copies the text before each placeholder, then the base: "urldownload/a.mp3" with base
    // "base/" gives "base/a.mp3". An empty path gives an empty address whatever the base.
    address.append(audioPath.substr(from, at - from));
    address.append(contentBase);
    from = at + kPlaceholder.size();
  }
  address.append(audioPath.substr(from));
  return address;
}

std::string FormFetchAddress(std::string_view audioPath) {
  return FormFetchAddress(audioPath, RemoteConfig::urldownload);
}

engine::Routine GetAudioClip(std::string audioUrl, AudioLoaded onComplete) {
  // Taken first, because audioUrl is moved into the download below.
  const std::string path = CachePath(audioUrl);
  if (store::files::exists(path)) {
    bool loaded = false;
    // The lambda refers to locals and loaded is read straight afterwards, so the callback has to
    // run before this call returns. A null clip is not passed to onComplete, which leaves it
    // unused for the download.
    SaveSoundOptimize::LoadAudioFromStorage(path, [&](audio::ClipPtr clip, std::string at) {
      loaded = clip != nullptr;
      if (loaded && onComplete) onComplete(std::move(clip), std::move(at));
    });
    log::error(path);
    // A bad entry is gone by now: fetch the sound again rather than report a connection fault.
    if (loaded) co_return;
  }
  engine::Routine download = SaveSoundOptimize::DownloadAudioByUrl(std::move(audioUrl), std::move(onComplete));
  co_await std::move(download);
}

void FetchThen(engine::Component& owner, const std::string& url, AudioLoaded then) {
  std::string address = FormFetchAddress(url);
  if (address.empty()) return;
  owner.startRoutine(GetAudioClip(std::move(address), [then = std::move(then)](audio::ClipPtr clip, std::string path) {
    if (!clip) {
      ReportFetchFailure();
      return;
    }
    if (then) then(std::move(clip), std::move(path));
  }));
}

void ReportFetchFailure() {
  log::error("Không thể tải hoặc phát audio");
  core::notices().ShowNoConnection();
}

}  // namespace mb
