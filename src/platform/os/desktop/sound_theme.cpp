/*
 * Installs WAV files as event sounds in a sound theme of the user's own and points the GNOME sound
 * setting at that theme through gsettings. set writes the sound and index.theme before it switches
 * the setting, and restore switches back. The Inherits line of index.theme is the one record of
 * the theme used before: writeIndex stores it and inheritedTheme reads it back, so set must not
 * overwrite it with the theme's own name.
 */
#include "platform/os/desktop/sound_theme.h"

#include <cstdlib>

#include "platform/store/files.h"

namespace mb::os {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema = "org.gnome.desktop.sound";
constexpr const char* kKey = "theme-name";
constexpr const char* kSubdir = "stereo";

// A theme name that is safe as one folder name under sounds/.
bool plainThemeName(std::string_view name) {
  // Names pass through here from the configuration, gsettings and index.theme. They become a
  // folder name or a line of the index, so separators, dot names and control characters such as a
  // newline are refused.
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// gsettings prints a string as a GVariant text: 'name' (or "name"), with backslash escapes.
std::optional<std::string> parseVariantString(std::string_view text) {
  // gsettings ends its output with a newline, which would otherwise hide the closing quote from
  // the check below.
  text = trim(text);
  if (text.size() < 2 || (text.front() != '\'' && text.front() != '"') || text.back() != text.front())
    return std::nullopt;
  text = text.substr(1, text.size() - 2);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The backslash is dropped and the character after it taken as it is, so 'it\'s' gives it's.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Quotes a value the way parseVariantString reads it: it's becomes 'it\'s'. gsettings parses its
// value argument as GVariant text, so a bare quote would end the string early.
std::string variantString(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// The value of Inherits= in an index.theme text; empty when absent.
std::string inheritsLine(std::string_view text) {
  constexpr std::string_view kInherits = "Inherits=";
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    // The last line may lack a newline; the rest then becomes empty and the loop ends. The first
    // matching line wins.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.substr(0, kInherits.size()) == kInherits) return std::string(trim(line.substr(kInherits.size())));
  }
  return {};
}

// Checks only the container header: RIFF at byte 0, WAVE at byte 8, and the four size bytes
// between them ignored. Anything under 12 bytes fails. The audio format inside is not looked at.
bool looksLikeWav(const store::files::Bytes& bytes) {
  auto tag = [&](size_t at, std::string_view want) {
    return bytes.size() >= at + 4 && std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, 4) == want;
  };
  return tag(0, "RIFF") && tag(8, "WAVE");
}

}  // namespace

std::string_view soundThemeName(SystemSoundKind kind) {
  switch (kind) {
    case SystemSoundKind::Ringtone: return "phone-incoming-call";
    case SystemSoundKind::Notification: return "message-new-instant";
    case SystemSoundKind::Alarm: return "alarm-clock-elapsed";
  }
  return "message-new-instant";
}

fs::path xdgDataHome() {
  // A relative path is ignored, as the XDG base directory rules ask, and the default under the
  // home folder is used.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/") / ".local" / "share";
}

SoundTheme::SoundTheme(SoundThemeConfig config) : config_(std::move(config)) {
  if (config_.dataHome.empty()) config_.dataHome = xdgDataHome();
  // The theme name becomes a folder under sounds, so an empty or unusable one is replaced before
  // any path is built from it.
  if (!plainThemeName(config_.theme)) config_.theme = "memeboard";
}

fs::path SoundTheme::themeDir() const { return config_.dataHome / "sounds" / config_.theme; }

store::Result<std::string> SoundTheme::run(const std::vector<std::string>& argv) const {
  return config_.run ? config_.run(argv) : runAndRead(argv);
}

store::Result<std::string> SoundTheme::current() const {
  store::Result<std::string> printed = run({"gsettings", "get", kSchema, kKey});
  if (!printed) return store::Error{printed.error()};
  std::optional<std::string> name = parseVariantString(*printed);
  // A successful command is not enough: an empty or malformed setting is an error too, so callers
  // get a name usable as a folder.
  if (!name || !plainThemeName(*name)) return store::Error{"gsettings gave no usable sound theme: " + *printed};
  return *name;
}

bool SoundTheme::active() const {
  store::Result<std::string> now = current();
  return now && *now == config_.theme;
}

// Falls back to kFallbackTheme when the index is missing, cannot be read or names no usable theme,
// so set and restore have a theme name to work with in any case.
std::string SoundTheme::inheritedTheme() const {
  store::Result<std::string> index = store::files::readText(themeDir() / "index.theme");
  std::string inherits = index ? inheritsLine(*index) : std::string();
  return plainThemeName(inherits) ? inherits : std::string(kFallbackTheme);
}

// Inherits has two uses: the desktop looks there for sounds this theme lacks, and restore finds
// the theme to go back to.
store::Status SoundTheme::writeIndex(const std::string& inherits) const {
  const std::string text = "[Sound Theme]\nName=" + config_.theme + "\nComment=Sounds chosen in memeboard\nInherits=" +
                           inherits + "\nDirectories=" + kSubdir + "\n\n[" + kSubdir + "]\nOutputProfile=stereo\n";
  return store::files::replaceAtomically(themeDir() / "index.theme", text);
}

store::Status SoundTheme::switchTo(const std::string& theme) const {
  store::Result<std::string> done = run({"gsettings", "set", kSchema, kKey, variantString(theme)});
  if (!done) return store::Error{done.error()};
  return {};
}

store::Result<SoundThemeChange> SoundTheme::set(const fs::path& wav, SystemSoundKind kind) {
  store::Result<store::files::Bytes> bytes = store::files::readBytes(wav);
  if (!bytes) return store::Error{bytes.error()};
  // Checked before anything is written, so a wrong file leaves the theme as it was.
  if (!looksLikeWav(*bytes)) return store::Error{wav.string() + " is no WAV file"};

  // The theme in use before is the session's, unless that is already this one.
  store::Result<std::string> before = current();
  const bool wasActive = before && *before == config_.theme;
  // Suppose the session uses "ocean": the first call records ocean. On a second call this theme is
  // already active, so ocean comes from the index; taking the current name would make the theme
  // inherit from itself and lose the way back. The index also serves when gsettings gives no
  // answer.
  const std::string inherits = before && !wasActive ? *before : inheritedTheme();

  SoundThemeChange change;
  change.theme = config_.theme;
  change.inherits = inherits;
  // One file per kind: a new sound replaces the earlier one of the same kind and leaves the other
  // kinds alone.
  change.file = themeDir() / kSubdir / (std::string(soundThemeName(kind)) + ".wav");
  if (store::Status made = store::files::createDirectories(change.file.parent_path()); !made)
    return store::Error{made.error()};
  if (store::Status copied = store::files::replaceAtomically(change.file, *bytes); !copied)
    return store::Error{copied.error()};
  if (store::Status indexed = writeIndex(inherits); !indexed) return store::Error{indexed.error()};
  // The switch comes last, so the session does not point at a theme without its files. A failed
  // switch is no error: the files stay and switched is false. When the current theme could not be
  // read, no switch is tried.
  change.switched = wasActive || (before && switchTo(config_.theme).ok());
  return change;
}

store::Result<std::string> SoundTheme::restore() {
  store::Result<std::string> now = current();
  if (!now) return store::Error{now.error()};
  // If another theme has been chosen since, that choice stands and nothing is changed.
  if (*now != config_.theme) return store::Error{"the session's sound theme is " + *now + ", not " + config_.theme};
  const std::string previous = inheritedTheme();
  // Only the setting changes; the theme's folder and sounds stay on disk.
  if (store::Status switched = switchTo(previous); !switched) return store::Error{switched.error()};
  return previous;
}

}  // namespace mb::os
