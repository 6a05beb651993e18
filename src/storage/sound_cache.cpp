// The fetch cache's download and read-back; its naming lives with the fetcher (playback/sound_fetch.h).
#include "platform/audio/decode.h"
#include "platform/audio/resample.h"
#include "platform/audio/system.h"
#include "platform/net/http_client.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "playback/sound_fetch.h"
#include "playback/sound_services.h"
#include "storage/loudness_cache.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace {

engine::Task<net::AudioClipResult> requestAudioClip(const std::string& address) {
  engine::Task<net::AudioClipResult> request;
  if (net::HttpClient* http = soundServices().http) {
    http->getAudioClip(address,
                       [request](net::AudioClipResult result) mutable { request.complete(std::move(result)); });
  } else {
    net::AudioClipResult none;
    none.error = "no HTTP client to fetch " + address;
    request.complete(std::move(none));
  }
  return request;
}

}  // namespace

engine::Routine SaveSoundOptimize::DownloadAudioByUrl(std::string URL, AudioLoaded onComplete) {
  const std::string address = URL + ".mp3";
  engine::Task<net::AudioClipResult> request = requestAudioClip(address);
  net::AudioClipResult result = co_await request;
  if (!result.ok()) {
    log::error(result.error);
    if (onComplete) onComplete(nullptr, {});
    co_return;
  }
  const std::string name = CacheRelativeName(URL);
  log::info("DownloadAudioByUrl: " + name);
  const std::string path = CachePath(URL);
  log::info(path);
  if (store::files::exists(path))
    log::error("DownloadAudioByUrl: Đã có");
  else
    Save(name, result.clip, false, true);
  if (store::files::exists(path)) result.clip = WithCachedLoudness(std::move(result.clip), LoudnessPath(path));
  if (onComplete) onComplete(result.clip, path);
}

void SaveSoundOptimize::LoadAudioFromStorage(const std::string& filepath, const AudioLoaded& onComplete) {
  audio::System* audio = soundServices().audio;
  audio::DecodeResult loaded = audio::atRate(audio::loadWavFile(filepath), audio ? audio->rate() : 0);
  if (!loaded.ok()) {
    log::error("LoadAudioFromStorage: " + filepath + " is no sound (" + loaded.error + "), removing it");
    if (store::Status removed = store::files::remove(filepath); !removed) log::error(removed.error());
    ForgetLoudness(filepath);
    if (onComplete) onComplete(nullptr, {});
    return;
  }
  if (onComplete) onComplete(WithCachedLoudness(std::move(loaded.clip), LoudnessPath(filepath)), filepath);
}

}  // namespace mb
