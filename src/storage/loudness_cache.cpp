/*
 * Looks for a clip's loudness line on disk and falls back to measuring the clip. A line that
 * parses is attached to the clip and ends the work; a missing or unreadable one leads to a
 * measurement, which is then written for the next call. Forgetting an entry rebuilds the same file
 * path from the WAV path.
 */
#include "storage/loudness_cache.h"

#include "platform/audio/loudness.h"
#include "platform/store/files.h"
#include "platform/store/log.h"

namespace mb {

namespace {
std::filesystem::path figuresFolder() { return store::files::dataPath("Loudness"); }
}  // namespace

std::filesystem::path LoudnessPath(const std::string& wavPath) {
  // The folder is dropped and the extension kept: "Sound/hit.wav" gives "hit.wav.loudness".
  return figuresFolder() / (std::filesystem::path(wavPath).filename().string() + ".loudness");
}

std::filesystem::path BuiltInLoudnessPath(const audio::Clip& clip) {
  return figuresFolder() / (clip.name() + "-" + std::to_string(clip.samples()) + ".loudness");
}

audio::ClipPtr WithCachedLoudness(audio::ClipPtr clip, const std::filesystem::path& figuresPath) {
  if (!clip) return clip;
  if (store::files::exists(figuresPath)) {
    if (auto text = store::files::readText(figuresPath); text.ok()) {
      if (auto stored = audio::parseLoudness(text.value())) return audio::Clip::withLoudness(std::move(clip), *stored);
    }
    log::warning("loudness: " + figuresPath.string() + " is unreadable, measuring again");
  }
  clip = audio::measured(std::move(clip));
  // Without figures nothing is written, so a later call measures again.
  if (!clip->loudness().measured) return clip;
  const std::string line = audio::formatLoudness(clip->loudness()) + "\n";
  store::Status st = store::files::createDirectories(figuresPath.parent_path());
  if (st) st = store::files::replaceAtomically(figuresPath, line);
  // A failed write is only logged; the caller still gets the measured clip.
  if (!st) log::error("loudness: cannot store " + figuresPath.string() + ": " + st.error());
  return clip;
}

void ForgetLoudness(const std::string& wavPath) {
  if (store::Status st = store::files::remove(LoudnessPath(wavPath)); !st) log::error(st.error());
}

}  // namespace mb
