// The storage roots and Save.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/os/os.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace fs = std::filesystem;
namespace files = store::files;

namespace {

bool endsWithWav(const std::string& name) {
  constexpr std::string_view kExtension = ".wav";
  if (name.size() < kExtension.size()) return false;
  return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Names come from the catalogue and from server addresses, so they must stay inside their root.
std::optional<std::string> unsafeNameReason(const std::string& name) {
  if (name.find('\\') != std::string::npos) return "the file name " + name + " holds a backslash";
  if (!name.empty() && name.front() == '/') return "the file name " + name + " is absolute";
  for (const auto& part : fs::path(name))
    if (part == "..") return "the file name " + name + " climbs out of its folder";
  return std::nullopt;
}

std::string joinPath(const fs::path& root, const std::string& name) {
  std::string path = root.string();
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

SaveOutcome failed(SaveOutcome outcome, const std::string& message) {
  log::error("SAVE: Exception - " + message);
  log::info("SAVE: " + outcome.path);
  outcome.status = store::Error{message};
  return outcome;
}

}  // namespace

std::string SaveSoundOptimize::GetDownloadDirectory() { return os::downloadDirectory().string(); }

std::string SaveSoundOptimize::GetSoundFolderPath() {
  const fs::path folder = fs::path(GetDownloadDirectory()) / "Sound";
  if (!files::exists(folder))
    if (store::Status created = files::createDirectories(folder); !created) log::error(created.error());
  return folder.string();
}

std::string SaveSoundOptimize::Save(const std::string& filename, const audio::ClipPtr& clip, bool trim,
                                    bool isDownloadUrl) {
  return SaveFile(filename, clip, trim, isDownloadUrl).path;
}

SaveOutcome SaveSoundOptimize::SaveFile(const std::string& filename, const audio::ClipPtr& clip, bool trim,
                                        bool isDownloadUrl) {
  std::string name = filename;
  if (!endsWithWav(name)) name += ".wav";
  SaveOutcome outcome;
  outcome.path = joinPath(isDownloadUrl ? files::dataDir() : fs::path(GetDownloadDirectory()), name);
  log::error((isDownloadUrl ? "SAVE: isDownloadUrl - " : "SAVE: NOTisDownloadUrl - ") + outcome.path);
  if (auto reason = unsafeNameReason(name)) return failed(std::move(outcome), *reason);

  // A folder that cannot be made is reported like a failed write, through the outcome, as nothing here throws.
  if (store::Status created = files::createDirectories(fs::path(outcome.path).parent_path()); !created)
    return failed(std::move(outcome), created.error());
  log::info("SAVE: CreateDirectory - " + outcome.path);

  if (!clip) return failed(std::move(outcome), "there is no clip to save");
  const WavBuffer wav = GetWav(*clip, trim);
  log::info("SAVE: GetWav - byte[" + std::to_string(wav.buffer.size()) + "]");
  outcome.replaced = files::exists(outcome.path);

  // Opening and writing are one step (a temp file renamed over the target), so the open line follows the
  // write: a file that could not be made never claims to be open.
  if (store::Status written = files::replaceAtomically(outcome.path, {wav.buffer.data(), wav.length}); !written)
    return failed(std::move(outcome), written.error());
  log::info("SAVE: FileStream, BinaryWriter - " + outcome.path + " - " + std::to_string(wav.length) + " bytes");
  log::info("SAVE: Writer - " + std::to_string(wav.length) + " bytes written");

  log::info("SAVE: " + outcome.path);
  return outcome;
}

}  // namespace mb
