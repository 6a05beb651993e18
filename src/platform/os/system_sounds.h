// The desktop's default ringtone, notification and alarm sounds, set through the user sound theme of
// desktop/sound_theme.h. One theme per process, set up with setDesktopSoundTheme (tests give it a temp data
// home and a scripted gsettings). A phone sets its default sounds through the PhoneBridge instead.
//
// Threading: main thread only.
#pragma once

#include "platform/os/desktop/sound_theme.h"

namespace mb::os {

// The theme in use; made from the default config (XDG data home, gsettings) on first use.
SoundTheme& desktopSoundTheme();
// Replaces it; a default config goes back to the XDG data home and the real gsettings.
void setDesktopSoundTheme(SoundThemeConfig config);

}  // namespace mb::os
