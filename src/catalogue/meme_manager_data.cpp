/*
 * Loads the catalogue from the stored or the built-in copy, whichever the versions favour, and
 * keeps the stored file up to date. The routines and the direct calls take the same decisions; the
 * routines spread asset loading over frames. Both paths end in Install, which swaps the shared
 * list and records the version that later saves write. jsonPath must be set before the stored copy
 * is read or saved, so every load sets it first.
 */
#include "catalogue/meme_manager_data.h"

#include <chrono>
#include <system_error>

#include "platform/store/files.h"
#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "platform/store/resources.h"
#include "platform/store/write_behind.h"
#include "platform/store/write_failures.h"

namespace mb {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Times the preload: began stays put for the total, while sliceBegan restarts with each frame. The
// first slice counts as a frame, hence the 1.
struct Slices {
  Clock::time_point began = Clock::now();
  Clock::time_point sliceBegan = began;
  int frames = 1;

  // With >= a zero budget is spent at once, which gives one meme a frame.
  bool spent() const { return Clock::now() - sliceBegan >= MemeManagerData::preloadSliceBudget; }
  void nextFrame() {
    sliceBegan = Clock::now();
    ++frames;
  }
  void report(size_t memes) const {
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    log::info("catalogue: " + std::to_string(memes) + " memes ready in " + std::to_string(seconds) + " s (" +
              std::to_string(frames) + " frames)");
  }
};

}  // namespace

void MemeManagerData::awake() {
  SceneSingleton::awake();
  // Gives SaveData a target even before the first load.
  jsonPath = store::files::dataPath(kStoredFileName);
}

void MemeManagerData::OnInit() { startRoutine(LoadDataRoutine()); }

// Hands over to another routine and ends, so the end of this one does not mean that the catalogue
// is installed.
engine::Routine MemeManagerData::LoadDataRoutine() {
  jsonPath = store::files::dataPath(kStoredFileName);
  std::optional<MemeWrapper> stored = ReadStoredCopy();
  if (!stored) {
    startRoutine(LoadDataFromResourcesRoutine());
    co_return;
  }
  std::optional<MemeWrapper> builtIn = ReadBuiltInCopy();
  // A stored version 3 gives way to a built-in 4; at 4 and 4 the stored copy stays and keeps its
  // marks. Without a readable built-in copy the stored one is used whatever its version.
  if (builtIn && stored->version < builtIn->version) {
    AdoptBuiltIn(std::move(*builtIn));
    co_return;
  }
  startRoutine(PreloadAndInstall(std::move(*stored)));
}

engine::Routine MemeManagerData::LoadDataFromResourcesRoutine() {
  jsonPath = store::files::dataPath(kStoredFileName);
  std::optional<MemeWrapper> builtIn = ReadBuiltInCopy();
  if (!builtIn) co_return;
  // Must come before the next line, which moves the copy away.
  RecordBuiltInIfNewer(*builtIn);
  startRoutine(PreloadAndInstall(std::move(*builtIn)));
}

// The copy is taken by value so that it lives in the coroutine's frame across the waits; a
// reference could dangle after the first one.
engine::Routine MemeManagerData::PreloadAndInstall(MemeWrapper copy) {
  Slices slices;
  StoredCopy::Base base;
  base.reserve(copy.elements.size());
  for (MemeElement& meme : copy.elements) {
    meme.LoadAssets();
    // Gathering the stored fields here spreads that work over the slices too, instead of leaving
    // it to Install in a single frame.
    base.push_back(StoredCopy::StoredFields(meme));
    // Tested after a meme has loaded, so each slice makes progress even when a single meme
    // overruns the budget.
    if (!slices.spent()) continue;
    co_await engine::nextFrame();
    slices.nextFrame();
  }
  slices.report(copy.elements.size());
  Install(std::move(copy.elements), copy.version, std::move(base));
}

std::shared_ptr<MemeList> MemeManagerData::LoadData() {
  jsonPath = store::files::dataPath(kStoredFileName);
  std::optional<MemeWrapper> stored = ReadStoredCopy();
  if (!stored) return LoadDataFromResources();
  std::optional<MemeWrapper> builtIn = ReadBuiltInCopy();
  if (builtIn && stored->version < builtIn->version) return AdoptBuiltIn(std::move(*builtIn));
  for (MemeElement& meme : stored->elements) meme.LoadAssets();
  return Install(std::move(stored->elements), stored->version);
}

std::shared_ptr<MemeList> MemeManagerData::LoadDataFromResources() {
  jsonPath = store::files::dataPath(kStoredFileName);
  std::optional<MemeWrapper> builtIn = ReadBuiltInCopy();
  if (!builtIn) return std::make_shared<MemeList>();
  RecordBuiltInIfNewer(*builtIn);
  for (MemeElement& meme : builtIn->elements) meme.LoadAssets();
  return Install(std::move(builtIn->elements), builtIn->version);
}

void MemeManagerData::SaveData(const MemeList& memes, store::WriteBehind::Done written) {
  // Before any catalogue is in use the version comes from the preference, or is 1 when that is not
  // set.
  const int32_t version = catalogueVersion_ ? *catalogueVersion_ : store::prefs().getInt(MemeDataVersion, 1);
  // The callback keeps its own copy of the path because it may run after this call has returned.
  // It logs and reports a failure before passing the status on to the caller.
  store::writeBehind().replace(jsonPath, storedCopy_.Snapshot(memes, version),
                               [path = jsonPath, written = std::move(written)](const store::Status& status) {
                                 if (!status) {
                                   log::error("cannot save the catalogue to " + path.string() + ": " + status.error());
                                   store::reportWriteFailure(status.error());
                                 }
                                 if (written) written(status);
                               });
}

std::optional<MemeWrapper> MemeManagerData::ReadStoredCopy() {
  if (!store::files::exists(jsonPath)) return std::nullopt;
  store::Result<std::string> text = store::files::readText(jsonPath);
  if (!text) {
    SetAsideUnreadable("cannot be read: " + text.error());
    return std::nullopt;
  }
  store::Result<MemeWrapper> parsed = MemeWrapper::Parse(*text);
  if (!parsed) {
    SetAsideUnreadable("cannot be parsed: " + parsed.error());
    return std::nullopt;
  }
  // For example, 100 stored memes are given up only if the built-in copy reads well and has at
  // least 101. Otherwise the short stored copy stays in use, since setting it aside would not help
  // the start.
  if (const size_t count = parsed->elements.size(); count < kMemesNeeded) {
    std::optional<MemeWrapper> builtIn = ReadBuiltInCopy();
    if (builtIn && builtIn->elements.size() >= kMemesNeeded) {
      SetAsideUnreadable("holds " + std::to_string(count) + " memes, fewer than the " +
                         std::to_string(kMemesNeeded) + " the start needs");
      return std::nullopt;
    }
  }
  return std::move(parsed).value();
}

// A missing resource gives none without a log line; one that fails to parse is logged as an error.
std::optional<MemeWrapper> MemeManagerData::ReadBuiltInCopy() {
  std::optional<std::string> text = store::resources().loadText(kBuiltInCatalogue);
  if (!text) return std::nullopt;
  store::Result<MemeWrapper> parsed = MemeWrapper::Parse(*text);
  if (!parsed) {
    log::error(std::string("the built-in catalogue ") + kBuiltInCatalogue + " cannot be parsed: " + parsed.error());
    return std::nullopt;
  }
  return std::move(parsed).value();
}

// One error line; the file goes aside so the built-in copy can load and the marks are not overwritten.
void MemeManagerData::SetAsideUnreadable(const std::string& reason) {
  fs::path aside = jsonPath;
  // += appends to the file name itself, where /= would name an entry inside a folder.
  aside += kCorruptSuffix;
  std::error_code ec;
  // Clears an earlier set-aside copy, so only the latest is kept. The rename then sets ec anew, so
  // the message below tells of the rename alone.
  fs::remove_all(aside, ec);
  fs::rename(jsonPath, aside, ec);
  std::string kept = ec ? "it could not be moved aside (" + ec.message() + ")" : "kept as " + aside.string();
  log::error("the stored catalogue " + jsonPath.string() + " " + reason + "; " + kept +
             "; loading the built-in catalogue");
}

void MemeManagerData::RecordBuiltInIfNewer(const MemeWrapper& builtIn) {
  auto& prefs = store::prefs();
  // An unset preference reads as 0, so a first start writes any built-in version from 1 up. Once
  // the version is recorded, a later load without a stored file does not write it again here.
  if (prefs.getInt(MemeDataVersion, 0) >= builtIn.version) return;
  prefs.setInt(MemeDataVersion, builtIn.version);
  prefs.save();
  // Set before SaveData, which stamps the file with this version.
  catalogueVersion_ = builtIn.version;
  SaveData(builtIn.elements);
}

// Unlike RecordBuiltInIfNewer this writes without looking at the preference, because the stored
// file is already known to be older. The save has to come before Install, which takes the elements
// away.
std::shared_ptr<MemeList> MemeManagerData::AdoptBuiltIn(MemeWrapper builtIn) {
  auto& prefs = store::prefs();
  prefs.setInt(MemeDataVersion, builtIn.version);
  prefs.save();
  catalogueVersion_ = builtIn.version;
  SaveData(builtIn.elements);
  return Install(std::move(builtIn.elements), builtIn.version);
}

std::shared_ptr<MemeList> MemeManagerData::Install(MemeList memes, int32_t version, StoredCopy::Base base) {
  // The fields must be taken before the list is moved below. The base holds one entry per meme, in
  // list order.
  if (base.empty())
    for (const MemeElement& meme : memes) base.push_back(StoredCopy::StoredFields(meme));
  storedCopy_.Adopt(std::move(base));
  // Whoever still shares the old list sees it empty rather than outdated and has to fetch
  // memeElements again. References to its memes end here.
  memeElements->clear();
  memeElements = std::make_shared<MemeList>(std::move(memes));
  catalogueVersion_ = version;
  return memeElements;
}

}  // namespace mb
