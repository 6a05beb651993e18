// The desktop's default sounds: a freedesktop sound theme of the user's own. A sound set here is a copy
// of the WAV file (never a link: a cache may remove its entries) at
// $XDG_DATA_HOME/sounds/<theme>/stereo/<sound name>.wav, beside an index.theme that inherits the theme
// in use before, so every other sound still comes from there. Where the desktop keeps its theme in
// GSettings (org.gnome.desktop.sound theme-name), the session is switched to the user theme, and can be
// switched back.
//
// Sound names: phone-incoming-call (ringtone), message-new-instant (notification), alarm-clock-elapsed
// (alarm). gsettings runs through the CommandRunner with an argument list, never a shell.
//
// Threading: main thread only (it runs gsettings to its end).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/os/desktop/run_command.h"
#include "platform/os/system_sound_kind.h"
#include "platform/store/result.h"

namespace mb::os {

// The freedesktop sound name of a kind.
std::string_view soundThemeName(SystemSoundKind kind);

struct SoundThemeConfig {
  std::filesystem::path dataHome;  // $XDG_DATA_HOME; the sounds go under dataHome / "sounds"
  std::string theme = "memeboard";
  CommandRunner run;  // empty: runAndRead
};

// What a set did: the file written, the theme it is in, the theme that theme inherits, and whether the
// session now uses it (false where the desktop has no GSettings key or gsettings failed).
struct SoundThemeChange {
  std::filesystem::path file;
  std::string theme;
  std::string inherits;
  bool switched = false;
};

class SoundTheme {
 public:
  static constexpr std::string_view kFallbackTheme = "freedesktop";

  explicit SoundTheme(SoundThemeConfig config);

  std::filesystem::path themeDir() const;
  // Copies the WAV file into the user theme as the kind's sound and switches the session to the theme.
  // An error, with nothing changed, when the file is missing or no WAV, or the theme cannot be written.
  store::Result<SoundThemeChange> set(const std::filesystem::path& wav, SystemSoundKind kind);
  // The session's sound theme, from GSettings; none where there is no such key.
  store::Result<std::string> current() const;
  // True while the session uses the user theme.
  bool active() const;
  // Switches the session back to the theme the user theme inherits, and returns its name. An error when
  // the session does not use the user theme or the switch fails.
  store::Result<std::string> restore();

 private:
  store::Result<std::string> run(const std::vector<std::string>& argv) const;
  std::string inheritedTheme() const;
  store::Status writeIndex(const std::string& inherits) const;
  store::Status switchTo(const std::string& theme) const;

  SoundThemeConfig config_;
};

// The XDG data home: $XDG_DATA_HOME when absolute, else ~/.local/share.
std::filesystem::path xdgDataHome();

}  // namespace mb::os
