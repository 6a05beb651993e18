// A PhoneBridge for tests: answers as scripted and records every call. Main thread only, like the bridge.
//
//   os::ScriptedPhoneBridge phone;
//   phone.acceptActivity = [](const os::Intent& i) { return i.package == "com.sec.android.app.myfiles"; };
//   std::unique_ptr<os::Backend> onPhone = os::makePhoneBackend(phone);  // installed with core's service scope
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/fake/scripted_notifications.h"
#include "platform/os/phone/phone_bridge.h"

namespace mb::os {

class ScriptedPhoneBridge : public PhoneBridge {
 public:
  // Script. Defaults: the usual Download folder, no activity and no address taken, every permission
  // denied and granted when asked for.
  std::optional<std::string> downloads = "/storage/emulated/0/Download";  // none: the query fails
  std::function<bool(const Intent&)> acceptActivity;
  std::set<std::string> acceptedUrls;
  ShareResult shareAnswer{"Shared", "com.example.chat"};
  std::set<std::string> granted;
  bool grantWhenAsked = true;
  std::string package = "com.memeboard.soundboard";
  bool canWriteSettings = false;
  std::string mediaStoreUri = "content://media/external/audio/media/42";  // empty: the helper returns nothing
  std::optional<std::string> defaultSoundFailure;                        // set: setting a default throws this
  ScriptedNotifications notificationCenter;  // scripts and records the notification calls

  // Record.
  std::vector<Intent> activityStarts;   // every attempt, taken or not
  std::vector<std::string> urlsOpened;  // every attempt
  std::vector<ShareRequest> shares;
  std::vector<int> vibrations;
  std::vector<std::vector<std::string>> permissionRequests;
  std::vector<AudioEntry> audioInserts;
  std::vector<std::pair<int, std::string>> defaultSounds;  // type, URI

  store::Result<std::string> externalStoragePublicDirectory(std::string_view type) override;
  store::Status startActivity(const Intent& intent) override;
  store::Status openUrl(std::string_view url) override;
  void share(const ShareRequest& request, std::function<void(ShareResult)> done) override;
  void vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
  bool hasPermission(std::string_view permission) override { return granted.count(std::string(permission)) > 0; }
  void requestPermissions(const std::vector<std::string>& permissions,
                          std::function<void(std::vector<PermissionStatus>)> done) override;
  std::string packageName() override { return package; }
  store::Result<bool> canWriteSystemSettings() override { return canWriteSettings; }
  store::Result<std::string> insertAudioFile(const AudioEntry& entry) override;
  store::Status setActualDefaultRingtoneUri(int type, std::string_view uri) override;
  NotificationPermission notificationPermission() override { return notificationCenter.permission(); }
  std::shared_ptr<PermissionRequest> requestNotificationPermission() override {
    return notificationCenter.requestPermission();
  }
  void registerNotificationChannel(const NotificationChannel& channel) override {
    notificationCenter.registerChannel(channel);
  }
  void cancelAllDisplayedNotifications() override { notificationCenter.cancelAllDisplayed(); }
  void cancelAllScheduledNotifications() override { notificationCenter.cancelAllScheduled(); }
  int sendNotification(const Notification& notification, const std::string& channelId) override {
    return notificationCenter.send(notification, channelId);
  }
};

}  // namespace mb::os
