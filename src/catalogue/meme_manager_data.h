// MemeManagerData: owns the live catalogue. It loads the built-in copy ("memeData_online") and the
// stored copy ("memeData.json" in the app data folder), decides which one wins, preloads pictures and
// sounds, and rewrites the stored copy when the user's marks change.
//
// Which copy wins:
//   no stored copy (or one that cannot be read)  the built-in copy; it is written to the stored file
//                                                when "MemeDataVersion" is below its version
//   stored version < built-in version            the built-in copy replaces the stored one
//   stored version >= built-in version           the stored copy, with the user's marks
// A stored copy that cannot be read or parsed is kept beside as "memeData.json.corrupt". So is one holding
// fewer memes than the loading screen waits for (kMemesNeeded) while the built-in copy holds enough:
// otherwise the start would wait for ever.
//
// Main thread only. The routines preload memes in slices of a few milliseconds a frame and log
// "catalogue: N memes ready in S s (F frames)"; nothing else changes the list meanwhile.
// The list object is shared with the grid: a finished load empties the old list, then replaces it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/meme_wrapper.h"
#include "catalogue/stored_copy.h"
#include "core/scene_singleton.h"
#include "platform/engine/routine.h"
#include "platform/store/write_behind.h"

namespace mb {

class MemeManagerData : public SceneSingleton<MemeManagerData> {
 public:
  static constexpr const char* kBuiltInCatalogue = "memeData_online";
  static constexpr const char* kStoredFileName = "memeData.json";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  // The loading screen moves on once the catalogue holds this many memes.
  static constexpr size_t kMemesNeeded = 101;
  // A frame's share of the preload: memes load until it is spent, then the frame goes on, so the loading
  // screen stays smooth and a large catalogue still loads in seconds. Zero: one meme a frame.
  static inline std::chrono::steady_clock::duration preloadSliceBudget = std::chrono::milliseconds(4);
  // Preference key: the built-in version last adopted into the stored copy.
  static constexpr const char* MemeDataVersion = "MemeDataVersion";

  std::shared_ptr<MemeList> memeElements = std::make_shared<MemeList>();
  std::filesystem::path jsonPath;  // set at the start of every load

  void OnInit();
  engine::Routine LoadDataRoutine();
  engine::Routine LoadDataFromResourcesRoutine();
  // The same decisions without frame waits; they return the list that became the catalogue
  // (LoadDataFromResources: a new empty list when there is no built-in copy).
  std::shared_ptr<MemeList> LoadData();
  std::shared_ptr<MemeList> LoadDataFromResources();

  // Replaces the stored copy atomically, with the version of the catalogue in use: the marks are taken
  // now (StoredCopy: the rest is shared, not copied), the text made and written behind
  // (store::writeBehind), in order; a newer save of a waiting copy writes only the newest text. A failure is
  // logged and reported; `written`, when given, then learns how the write went.
  void SaveData(const MemeList& memes, store::WriteBehind::Done written = {});

 protected:
  void awake() override;

 private:
  // The stored copy; none when there is no file, or when it is unreadable (then it is set aside).
  std::optional<MemeWrapper> ReadStoredCopy();
  static std::optional<MemeWrapper> ReadBuiltInCopy();
  void SetAsideUnreadable(const std::string& reason);
  // The first-start rule: write the built-in copy when "MemeDataVersion" is below its version.
  void RecordBuiltInIfNewer(const MemeWrapper& builtIn);
  // A stored copy older than the built-in one: the built-in one replaces it, without preloading.
  std::shared_ptr<MemeList> AdoptBuiltIn(MemeWrapper builtIn);
  // `base`: the memes' stored fields, gathered while they loaded; empty: taken from `memes` now.
  std::shared_ptr<MemeList> Install(MemeList memes, int32_t version, StoredCopy::Base base = {});
  // Preloads the copy's memes in slices (see above), then installs them.
  engine::Routine PreloadAndInstall(MemeWrapper copy);

  // Version of the copy in use, written by SaveData so the user's marks survive the next start.
  std::optional<int32_t> catalogueVersion_;
  StoredCopy storedCopy_;
};

}  // namespace mb
