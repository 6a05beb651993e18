// Opening the sound folder (the user's saves) and the cache folder (the sounds fetched from the content
// server, "Downloaded Sounds" in the menu). The desktop hands the folder to its default handler, which
// reports a failure to the user (platform/os/handoffs.h); a phone tries a file URI with four known file managers, then the documents provider, then a fixed
// Download/Sound address and last the file manager's store page.
#include <array>
#include <cstdio>

#include "platform/os/os.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace {

constexpr std::array<const char*, 4> kFileManagers = {
    "com.google.android.apps.nbu.files",
    "com.sec.android.app.myfiles",
    "com.android.fileexplorer",
    "com.huawei.filemanager",
};
constexpr const char* kActionView = "android.intent.action.VIEW";
constexpr const char* kDocumentsPrefix = "content://com.android.externalstorage.documents/document/primary:";
constexpr const char* kSoundFolderDocument =
    "content://com.android.externalstorage.documents/document/primary%3ADownload%2FSound";
constexpr const char* kPrimaryStorage = "/storage/emulated/0/";
// Uri.fromFile leaves Uri.encode's other unreserved marks and the path's slashes as they are.
constexpr std::string_view kFilePathKeeps = "/!'()*";

// Percent-encodes every byte but ASCII letters, digits, "-", "_", ".", "~" and the characters of `keep`.
std::string uriEscape(std::string_view text, std::string_view keep = {}) {
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || keep.find(char(c)) != std::string_view::npos;
    if (plain) {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string removeAll(std::string text, std::string_view part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

const char* trueFalse(bool value) { return value ? "True" : "False"; }

void openFolder(const std::string& path) {
  if (os::onPhone()) {
    SaveSoundOptimize::OpenFolderNative(path);
    return;
  }
  // A folder that is missing still goes to the handler, whose failure the user is told about.
  if (store::Status opened = os::openFolder(path); !opened) log::error(opened.error());
}

}  // namespace

void SaveSoundOptimize::OpenSoundFolder() {
  const std::string path = GetSoundFolderPath();
  log::info("Đường dẫn thư mục Sound: " + path);
  openFolder(path);
}

void SaveSoundOptimize::OpenFolderByURL() {
  // The fetched sounds, not the data folder around them (the store, the logs).
  const std::filesystem::path folder = store::files::dataPath("Sound");
  if (!store::files::exists(folder))
    if (store::Status created = store::files::createDirectories(folder); !created) log::error(created.error());
  const std::string path = folder.string();
  log::info("Đường dẫn thư mục Sound khi tải từ url: " + path);
  openFolder(path);
}

void SaveSoundOptimize::OpenFolderNative(const std::string& folderPath) {
  bool ok = TryOpenWithFileUri(folderPath);
  log::error(std::string("TryOpenWithFileUri: success - ") + trueFalse(ok));
  if (ok) return;
  ok = TryOpenWithContentUri(folderPath);
  log::error(std::string("TryOpenWithContentUri: success - ") + trueFalse(ok));
  if (ok) return;
  OpenWithFileManagerApp(folderPath);
  log::info("OpenWithFileManagerApp");
}

bool SaveSoundOptimize::TryOpenWithFileUri(const std::string& path) {
  os::Intent intent;
  intent.action = kActionView;
  intent.data = "file://" + uriEscape(path, kFilePathKeeps);
  intent.type = "resource/folder";
  intent.flags |= os::kFlagActivityNewTask;
  for (const char* package : kFileManagers) {
    intent.package = package;
    if (StartActivity(intent)) return true;
  }
  return false;
}

bool SaveSoundOptimize::TryOpenWithContentUri(const std::string& path) {
  os::Intent intent;
  intent.action = kActionView;
  intent.data = kDocumentsPrefix + uriEscape(removeAll(path, kPrimaryStorage));
  intent.type = "vnd.android.document/root";
  intent.flags |= os::kFlagActivityNewTask | os::kFlagGrantReadUriPermission;
  return StartActivity(intent).ok();
}

void SaveSoundOptimize::OpenWithFileManagerApp(const std::string& path) {
  os::PhoneBridge* phone = os::phone();
  if (!phone) return;
  store::Status opened = phone->openUrl(kSoundFolderDocument);
  log::info("OpenWithFileManagerApp: " + path);
  if (opened) return;
  opened = phone->openUrl(std::string("market://details?id=") + kFileManagers[0]);
  if (!opened) log::error("Lỗi cuối cùng: " + opened.error());
}

store::Status SaveSoundOptimize::StartActivity(const os::Intent& intent) {
  os::PhoneBridge* phone = os::phone();
  if (!phone) return store::Error{"no activity to start " + intent.action + " from"};
  return phone->startActivity(intent);
}

}  // namespace mb
