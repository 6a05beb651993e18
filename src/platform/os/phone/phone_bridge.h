// The phone seam: the few Android calls the app makes, behind one narrow interface. A phone build
// implements it over the Android bridge; tests use ScriptedPhoneBridge. The desktop has none.
// Threading: main thread only. Calls are synchronous except share() and requestPermissions(), whose
// answers arrive later on the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/notifications.h"
#include "platform/os/share.h"
#include "platform/store/result.h"

namespace mb::os {

// An android.content.Intent as the folder-opening steps build it.
struct Intent {
  std::string action;
  std::string data;  // URI text
  std::string type;  // MIME type
  int flags = 0;
  std::string package;  // empty: any activity that takes it
  std::vector<std::string> categories;
  friend bool operator==(const Intent&, const Intent&) = default;
};

inline constexpr int kFlagActivityNewTask = 0x10000000;
inline constexpr int kFlagGrantReadUriPermission = 0x00000001;

// MediaStoreHelper.insertAudioFile's arguments after the activity.
struct AudioEntry {
  std::string path;
  std::string title;
  std::string mimeType;
  bool isRingtone = false;
  bool isNotification = false;
  bool isAlarm = false;
  friend bool operator==(const AudioEntry&, const AudioEntry&) = default;
};

// android.media.RingtoneManager's TYPE_RINGTONE, TYPE_NOTIFICATION and TYPE_ALARM.
inline constexpr int kRingtoneTypeRingtone = 1;
inline constexpr int kRingtoneTypeNotification = 2;
inline constexpr int kRingtoneTypeAlarm = 4;

// One answer per asked permission, in the order they were asked.
enum class PermissionStatus { Denied, Granted, ShouldAsk };

class PhoneBridge {
 public:
  virtual ~PhoneBridge() = default;

  // Environment.getExternalStoragePublicDirectory(type).getAbsolutePath().
  virtual store::Result<std::string> externalStoragePublicDirectory(std::string_view type) = 0;
  // The current activity's startActivity(intent); an error when it throws (no activity takes it).
  virtual store::Status startActivity(const Intent& intent) = 0;
  // Application.OpenURL; an error when nothing handles the address.
  virtual store::Status openUrl(std::string_view url) = 0;
  // The system share sheet; `done` gets the outcome once the sheet closes.
  virtual void share(const ShareRequest& request, std::function<void(ShareResult)> done) = 0;
  virtual void vibrate(int milliseconds) = 0;
  virtual bool hasPermission(std::string_view permission) = 0;
  virtual void requestPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(std::vector<PermissionStatus>)> done) = 0;

  // The current activity's getPackageName().
  virtual std::string packageName() = 0;
  // Settings.System.canWrite(activity); an error when the call throws.
  virtual store::Result<bool> canWriteSystemSettings() = 0;
  // MediaStoreHelper.insertAudioFile(activity, ...entry): the new entry's content URI, empty when the helper
  // returned nothing; an error when it throws.
  virtual store::Result<std::string> insertAudioFile(const AudioEntry& entry) = 0;
  // RingtoneManager.setActualDefaultRingtoneUri(activity, type, Uri.parse(uri)); an error when it throws.
  virtual store::Status setActualDefaultRingtoneUri(int type, std::string_view uri) = 0;

  // AndroidNotificationCenter: the permission to post (a request is polled until it is answered), channels,
  // cancelling, and SendNotification, which returns the new notification's id.
  virtual NotificationPermission notificationPermission() = 0;
  virtual std::shared_ptr<PermissionRequest> requestNotificationPermission() = 0;
  virtual void registerNotificationChannel(const NotificationChannel& channel) = 0;
  virtual void cancelAllDisplayedNotifications() = 0;
  virtual void cancelAllScheduledNotifications() = 0;
  virtual int sendNotification(const Notification& notification, const std::string& channelId) = 0;
};

}  // namespace mb::os
