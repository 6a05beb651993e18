// Storage permissions. The desktop grants them all; a phone asks the user.
#include <algorithm>

#include "platform/os/os.h"
#include "platform/store/log.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace {

constexpr const char* kWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kReadExternalStorage = "android.permission.READ_EXTERNAL_STORAGE";
constexpr const char* kReadMediaAudio = "android.permission.READ_MEDIA_AUDIO";

// True for an empty list, as all_of finds nothing that fails.
bool allGranted(const std::vector<std::string>& permissions) {
  return std::all_of(permissions.begin(), permissions.end(), [](const std::string& p) { return os::hasPermission(p); });
}

}  // namespace

// Returns at once with a task still to be completed; the callback holds a copy of it and completes
// that one when the answers come.
engine::Task<bool> SaveSoundOptimize::RequestPermission() {
  engine::Task<bool> task;
  os::requestPermissions(
      {kWriteExternalStorage, kReadExternalStorage, kReadMediaAudio},
      [task](std::vector<os::PermissionStatus> answers) mutable {
        // The count is checked first because all_of is true for an empty list: without it, a
        // request answered with no statuses would pass as granted.
        const bool granted = answers.size() == 3 && std::all_of(answers.begin(), answers.end(), [](auto a) {
                               return a == os::PermissionStatus::Granted;
                             });
        log::info(granted ? "We have all the permissions!" : "Some permission(s) are not granted...");
        task.complete(granted);
      });
  return task;
}

engine::Routine SaveSoundOptimize::CheckAndRequestPermissions() {
  std::vector<std::string> missing;
  // READ_EXTERNAL_STORAGE is not looked at here, so it neither triggers a request nor holds up the
  // wait.
  for (const char* permission : {kWriteExternalStorage, kReadMediaAudio})
    if (!os::hasPermission(permission)) missing.emplace_back(permission);
  if (!missing.empty()) {
    // No callback is given. The wait below asks for the permissions' state itself, so it ends once
    // all the missing ones are granted.
    os::requestPermissions(missing, {});
    // Named first: g++ 12 destroys a non-trivial temporary of a co_await operand twice.
    engine::Until granted = engine::waitUntil([missing] { return allGranted(missing); });
    co_await std::move(granted);
  }
  log::error("CheckAndRequestPermissions: Xin thanh cong");
}

}  // namespace mb
