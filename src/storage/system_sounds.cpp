// Default ringtone, notification and alarm sounds. A phone registers the WAV file with the media store
// and makes the entry the default, once the user allows the app to modify system settings. The desktop
// copies it into the user's sound theme (platform/os/system_sounds.h), which needs no permission.
#include <optional>

#include "platform/os/os.h"
#include "platform/os/system_sounds.h"
#include "platform/store/log.h"
#include "storage/save_sound_optimize.h"

namespace mb {

namespace {

// One sound kind in the terms of both platforms: `kind` goes to the desktop sound theme,
// `ringtoneType` to the phone's default setting, and `name` to the log.
struct Kind {
  os::SystemSoundKind kind;
  int ringtoneType;
  const char* name;
};

// The first kind whose flag is set, in the order ringtone, notification, alarm.
std::optional<Kind> firstKind(bool isRingtone, bool isNotification, bool isAlarm) {
  // With several flags set only the first counts: ringtone and alarm together give ringtone.
  if (isRingtone) return Kind{os::SystemSoundKind::Ringtone, os::kRingtoneTypeRingtone, "ringtone"};
  if (isNotification) return Kind{os::SystemSoundKind::Notification, os::kRingtoneTypeNotification, "notification"};
  if (isAlarm) return Kind{os::SystemSoundKind::Alarm, os::kRingtoneTypeAlarm, "alarm"};
  return std::nullopt;
}

void logSet(const Kind& kind, const std::string& uri) {
  log::info(std::string("Set ") + kind.name + " thành công! URI: " + uri);
}

// Without a kind there is no theme sound to replace, so nothing is written and the result is
// false.
bool setOnDesktop(const std::string& filePath, const std::optional<Kind>& kind) {
  if (!kind) return false;
  store::Result<os::SoundThemeChange> change = os::desktopSoundTheme().set(filePath, kind->kind);
  if (!change) {
    log::error("Lỗi chi tiết: " + change.error());
    return false;
  }
  // Writing the theme and switching the desktop to it are separate results. A theme that was
  // written but not switched to is still a success, with a warning in the log.
  if (!change->switched) log::warning("sound theme " + change->theme + " written; the desktop was not switched to it");
  logSet(*kind, "file://" + change->file.string());
  return true;
}

// Works in two steps: register the file with the media store, then make the URI that comes back
// the default. The second step needs the first one's URI, so the order is fixed.
bool setOnPhone(os::PhoneBridge& phone, const std::string& filePath, bool isRingtone, bool isNotification,
                bool isAlarm) {
  // The entry carries all three flags as given, though only the first one set becomes a default
  // below. Its second field is the file name without folder or extension: "/a/bell.wav" gives
  // "bell".
  const os::AudioEntry entry{filePath, std::filesystem::path(filePath).stem().string(), "audio/x-wav",
                             isRingtone, isNotification, isAlarm};
  store::Result<std::string> uri = phone.insertAudioFile(entry);
  if (!uri) {
    log::error("Lỗi chi tiết: " + uri.error());
    return false;
  }
  // An empty URI names no entry that could be made the default, so it ends the call as a failure,
  // without a log line.
  if (uri->empty()) return false;
  // The kind is looked up after the insert, so a call with no flag set still asks for the file to
  // be registered and then returns false.
  const std::optional<Kind> kind = firstKind(isRingtone, isNotification, isAlarm);
  if (!kind) return false;
  // If this step fails, the entry inserted above stays in the media store.
  if (store::Status set = phone.setActualDefaultRingtoneUri(kind->ringtoneType, *uri); !set) {
    log::error("Lỗi chi tiết: " + set.error());
    return false;
  }
  logSet(*kind, *uri);
  return true;
}

}  // namespace

// Off the phone there is no such permission, so the answer is true. On the phone a failed query
// counts as not allowed, which sends the caller to the settings screen.
bool SaveSoundOptimize::CanWriteSystemSettings() {
  if (!os::onPhone()) return true;
  store::Result<bool> allowed = os::phone()->canWriteSystemSettings();
  if (!allowed) {
    log::error("Lỗi kiểm tra WRITE_SETTINGS: " + allowed.error());
    return false;
  }
  return *allowed;
}

// True means the sound was set during this call. When permission is missing, the settings screen
// is opened and false comes back at once; nothing here waits for the user, so the caller has to
// call again after the permission is given.
bool SaveSoundOptimize::CheckAndRequestWriteSettingsPermission(const std::string& filePath, bool isRingtone,
                                                               bool isNotification, bool isAlarm) {
  if (CanWriteSystemSettings()) {
    log::info("Đã có quyền WRITE_SETTINGS");
    return SetRingtoneFromWAV(filePath, isRingtone, isNotification, isAlarm);
  }
  RequestWriteSettingsPermission();
  return false;
}

void SaveSoundOptimize::RequestWriteSettingsPermission() {
  // This check comes before any use of os::phone(), which is dereferenced below.
  if (!os::onPhone()) return;
  os::Intent intent;
  intent.action = "android.settings.action.MANAGE_WRITE_SETTINGS";
  // The package name in the data field makes the screen open for this app: a package "a.b" gives
  // "package:a.b".
  intent.data = "package:" + os::phone()->packageName();
  intent.categories = {"android.intent.category.DEFAULT"};
  if (store::Status started = os::phone()->startActivity(intent); !started)
    log::error("cannot open the WRITE_SETTINGS screen: " + started.error());
  log::info("Vui lòng cấp quyền WRITE_SETTINGS trong màn hình cài đặt hệ thống");
}

// Picks the platform by whether a phone bridge exists. It does not ask for the permission itself;
// CheckAndRequestWriteSettingsPermission does that before calling it.
bool SaveSoundOptimize::SetRingtoneFromWAV(const std::string& filePath, bool isRingtone, bool isNotification,
                                           bool isAlarm) {
  if (os::PhoneBridge* phone = os::phone()) return setOnPhone(*phone, filePath, isRingtone, isNotification, isAlarm);
  return setOnDesktop(filePath, firstKind(isRingtone, isNotification, isAlarm));
}

// On a phone the first test settles the answer, and the desktop theme is not consulted.
bool SaveSoundOptimize::DesktopSoundThemeInUse() { return !os::onPhone() && os::desktopSoundTheme().active(); }

// Gives the name of the restored theme. An empty result means either a phone, where there is
// nothing to restore, or a failed restore; only the failure is logged.
std::optional<std::string> SaveSoundOptimize::RestorePreviousSoundTheme() {
  if (os::onPhone()) return std::nullopt;
  store::Result<std::string> restored = os::desktopSoundTheme().restore();
  if (!restored) {
    log::error("sound theme not restored: " + restored.error());
    return std::nullopt;
  }
  log::info("sound theme " + *restored + " restored");
  return *restored;
}

}  // namespace mb
