/*
 * Installs a loader that decodes a sound file, converts it to clipRate and adds its loudness
 * figures, then bounds the cache by the bytes the clips occupy.
 */
#include "playback/clip_loader.h"

#include "platform/audio/decode.h"
#include "platform/audio/resample.h"
#include "platform/store/log.h"
#include "storage/loudness_cache.h"

namespace mb {

void RegisterClipLoader(store::Resources& resources, int clipRate, std::size_t cacheBytes) {
  // The cache hands out mutable handles; clips are never changed after decoding.
  resources.setLoader<audio::Clip>(store::Kind::Clip, [clipRate](const std::filesystem::path& p) {
    auto r = audio::atRate(audio::loadClipFile(p.string()), clipRate);
    if (!r.clip) {
      log::error("cannot load sound " + p.string() + ": " + r.error);
      return std::shared_ptr<audio::Clip>();
    }
    // Worked out before the next call, because moving r.clip among the same arguments could empty
    // it before it is read here.
    const std::filesystem::path figures = BuiltInLoudnessPath(*r.clip);
    return std::const_pointer_cast<audio::Clip>(WithCachedLoudness(std::move(r.clip), figures));
  });
  resources.setBound<audio::Clip>(cacheBytes, [](const audio::Clip& clip) { return clip.memoryBytes(); });
}

}  // namespace mb
