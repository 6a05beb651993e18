// The fetch cache: its naming, download and read-back.
#include "storage/sound_cache.h"

#include <filesystem>
#include <system_error>

#include "core/services.h"
#include "platform/audio/decode.h"
#include "platform/audio/resample.h"
#include "platform/audio/system.h"
#include "platform/net/http_client.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "storage/loudness_cache.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace fs = std::filesystem;

namespace {

// Returns a view into `url`, so the result lives no longer than the argument. "x/y/bell" gives
// "bell", "bell" gives "bell", and "x/y/" gives an empty view.
std::string_view lastSegment(std::string_view url) {
  const size_t slash = url.rfind('/');
  return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

// Turns the client's callback into something a coroutine can await: the callback holds its own
// copy of `request`, and completing that copy completes the task returned here.
engine::Task<net::AudioClipResult> requestAudioClip(const std::string& address, net::HttpClient::ClipStep onWorker) {
  engine::Task<net::AudioClipResult> request;
  if (net::HttpClient* http = core::services().http) {
    http->getAudioClip(
        address, [request](net::AudioClipResult result) mutable { request.complete(std::move(result)); },
        std::move(onWorker));
  } else {
    // With no client the task is completed before it is returned, so the awaiting coroutine gets
    // an error result instead of waiting for a callback that nobody will run.
    net::AudioClipResult none;
    none.error = "no HTTP client to fetch " + address;
    request.complete(std::move(none));
  }
  return request;
}

// Runs on the HTTP worker: encoding and writing a long sound would otherwise stall a frame.
void writeCacheEntry(const std::string& name, const std::string& path, const audio::ClipPtr& clip) {
  log::info("DownloadAudioByUrl: " + name);
  log::info(path);
  // An existing entry is kept and the new clip is not written over it. Otherwise Save adds ".wav"
  // to `name` and, with its last argument true, puts the file under the app data folder,
  // untrimmed.
  if (store::files::exists(path))
    log::error("DownloadAudioByUrl: Đã có");
  else
    SaveSoundOptimize::Save(name, clip, false, true);
}

// What may stand as a cache entry: a regular file (the decoder bounds its size). Anything else in its
// place (a folder, a device) is removed, so a download can take the place.
void clearNonFile(const std::string& path) {
  std::error_code ec;
  // Links are not followed here: a symbolic link counts as something other than a regular file,
  // and removing it takes away the link and not what it points to.
  const fs::file_status status = fs::symlink_status(path, ec);
  // A status that cannot be read and a path with nothing at it both end here, so only something
  // known to be there is removed.
  if (ec || !fs::exists(status) || fs::is_regular_file(status)) return;
  log::error("the cache entry " + path + " is not a file; removing it");
  fs::remove_all(path, ec);
  if (ec) log::error("cannot remove " + path + ": " + ec.message());
}

}  // namespace

std::string CacheRelativeName(std::string_view url) { return "Sound/" + std::string(lastSegment(url)); }

// The extension is appended, not swapped in: "x/bell" gives Sound/bell.wav, and "x/bell.v2" gives
// Sound/bell.v2.wav.
std::string CachePath(std::string_view url) {
  return (store::files::dataDir() / (CacheRelativeName(url) + ".wav")).string();
}

// `URL` comes without its extension: ".mp3" is added for the request only, while the cache name is
// built from the bare address. The parameters are taken by value because the coroutine outlives
// the call that started it.
engine::Routine SaveSoundOptimize::DownloadAudioByUrl(std::string URL, AudioLoaded onComplete) {
  const std::string address = URL + ".mp3";
  const std::string name = CacheRelativeName(URL);
  const std::string path = CachePath(URL);
  // The worker step gets copies of the name and path, so it shares no strings with the coroutine
  // frame on the main thread.
  engine::Task<net::AudioClipResult> request = requestAudioClip(
      address, [name, path](const net::AudioClipResult& fetched) { writeCacheEntry(name, path, fetched.clip); });
  net::AudioClipResult result = co_await request;
  if (!result.ok()) {
    log::error(result.error);
    if (onComplete) onComplete(nullptr, {});
    co_return;
  }
  // Loudness belongs to a cache file, so it is attached only when that file exists. If saving
  // failed, the downloaded clip is still handed over.
  if (store::files::exists(path)) result.clip = WithCachedLoudness(std::move(result.clip), LoudnessPath(path));
  if (onComplete) onComplete(result.clip, path);
}

void SaveSoundOptimize::LoadAudioFromStorage(const std::string& filepath, const AudioLoaded& onComplete) {
  clearNonFile(filepath);
  audio::System* audio = core::services().audio;
  // The clip is brought to the audio system's rate before anything uses it. With no audio system
  // the rate passed is 0.
  audio::DecodeResult loaded = audio::atRate(audio::loadWavFile(filepath), audio ? audio->rate() : 0);
  if (!loaded.ok()) {
    log::error("LoadAudioFromStorage: " + filepath + " is no sound (" + loaded.error + "), removing it");
    // An undecodable entry is deleted together with its loudness record, so the next lookup finds
    // no file and stale loudness cannot attach to a later download. The record is dropped even
    // when the file cannot be removed.
    if (store::Status removed = store::files::remove(filepath); !removed) log::error(removed.error());
    ForgetLoudness(filepath);
    if (onComplete) onComplete(nullptr, {});
    return;
  }
  if (onComplete) onComplete(WithCachedLoudness(std::move(loaded.clip), LoudnessPath(filepath)), filepath);
}

}  // namespace mb
