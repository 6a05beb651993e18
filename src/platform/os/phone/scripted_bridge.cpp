/*
 * Answers phone calls from the public script fields and appends what was asked to the record
 * fields, so a test sets the script, runs its code and then reads the records. The callbacks run
 * before the call returns.
 */
#include "platform/os/phone/scripted_bridge.h"

namespace mb::os {

store::Result<std::string> ScriptedPhoneBridge::externalStoragePublicDirectory(std::string_view type) {
  if (!downloads || type != "Download") return store::Error{"no public folder " + std::string(type)};
  return *downloads;
}

store::Status ScriptedPhoneBridge::startActivity(const Intent& intent) {
  activityStarts.push_back(intent);
  // Calling an empty std::function throws, so an unset acceptActivity is tested first and counts
  // as no activity found.
  if (acceptActivity && acceptActivity(intent)) return {};
  return store::Error{"android.content.ActivityNotFoundException: No Activity found to handle Intent"};
}

store::Status ScriptedPhoneBridge::openUrl(std::string_view url) {
  urlsOpened.emplace_back(url);
  if (acceptedUrls.count(std::string(url))) return {};
  return store::Error{"nothing handles " + std::string(url)};
}

void ScriptedPhoneBridge::share(const ShareRequest& request, std::function<void(ShareResult)> done) {
  shares.push_back(request);
  if (done) done(shareAnswer);
}

void ScriptedPhoneBridge::requestPermissions(const std::vector<std::string>& permissions,
                                             std::function<void(std::vector<PermissionStatus>)> done) {
  permissionRequests.push_back(permissions);
  std::vector<PermissionStatus> answers;
  for (const std::string& permission : permissions) {
    // Stored before hasPermission looks, so this answer is Granted and later checks agree with it.
    if (grantWhenAsked) granted.insert(permission);
    answers.push_back(hasPermission(permission) ? PermissionStatus::Granted : PermissionStatus::Denied);
  }
  if (done) done(std::move(answers));
}

store::Result<std::string> ScriptedPhoneBridge::insertAudioFile(const AudioEntry& entry) {
  audioInserts.push_back(entry);
  return mediaStoreUri;
}

store::Status ScriptedPhoneBridge::setActualDefaultRingtoneUri(int type, std::string_view uri) {
  // A scripted failure returns before recording, so defaultSounds holds only the calls that
  // succeeded.
  if (defaultSoundFailure) return store::Error{*defaultSoundFailure};
  defaultSounds.emplace_back(type, std::string(uri));
  return {};
}

}  // namespace mb::os
