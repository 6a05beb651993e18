// Default ringtone, notification and alarm sounds. Only a phone has them; the media-store registration
// behind them is not wired in yet, so nothing is set and the call reports false.
#include "platform/store/log.h"
#include "storage/save_sound_optimize.h"

namespace mb {

bool SaveSoundOptimize::CheckAndRequestWriteSettingsPermission(const std::string& filePath, bool isRingtone,
                                                               bool isNotification, bool isAlarm) {
  const char* kind = isRingtone ? "ringtone" : isNotification ? "notification" : isAlarm ? "alarm" : "none";
  log::warning("CheckAndRequestWriteSettingsPermission: " + std::string(kind) + " " + filePath + " not set");
  return false;
}

}  // namespace mb
