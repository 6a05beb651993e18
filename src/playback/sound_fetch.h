// Sounds that live on the content server: the fetch address of an audio path, the cache entry of an
// address, the fetch routine shared by the player and the sound buttons, and the failure report.
//
// Cache entry of an address A: "Sound/" + the text after A's last "/" (all of A without one) + ".wav", in the
// app data folder. Two addresses with the same last segment share an entry. An entry that reads back is used
// for ever, also offline; one that does not (or is no regular file) is removed and downloaded again at once.
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "storage/save_sound_optimize.h"
#include "storage/sound_cache.h"

namespace mb {

// The audio path with every "urldownload/" replaced by the content base (removed when the base is empty);
// empty when both are empty, which means there is nothing to fetch.
std::string FormFetchAddress(std::string_view audioPath, std::string_view contentBase);
// As above, with the remote value "urldownload" as the content base.
std::string FormFetchAddress(std::string_view audioPath);

// A frame routine: the cached clip of `audioUrl` at once, else a download. `onComplete` gets the clip and the
// cache path, both empty on failure.
engine::Routine GetAudioClip(std::string audioUrl, AudioLoaded onComplete);

// Tells the user a sound could not be fetched: the error log line and the no-connection notice.
void ReportFetchFailure();

// Fetch-then-act, the one shape of every sound request: forms the address of `url` (nothing at all
// happens when it forms empty), fetches it in a routine of `owner`, then hands `then` the clip and its
// cache path. A failed fetch is reported (ReportFetchFailure) and `then` is not called.
void FetchThen(engine::Component& owner, const std::string& url, AudioLoaded then);

}  // namespace mb
