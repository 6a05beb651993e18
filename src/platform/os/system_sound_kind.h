// The three default sounds of the system a sound file can become. A plain value type.
#pragma once

namespace mb::os {

enum class SystemSoundKind { Ringtone, Notification, Alarm };

}  // namespace mb::os
