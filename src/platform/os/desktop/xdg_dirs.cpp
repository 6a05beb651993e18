/*
 * Finds the download folder by trying the environment, then the user-dirs file, then a default
 * under the home folder. The helpers return none for a value they cannot use, and the search moves
 * on to the next source. The parser gets its text and home folder as arguments, so it touches
 * neither the environment nor the disk.
 */
#include "platform/os/desktop/xdg_dirs.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace mb::os {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR";

// An empty HOME counts as unset; then the password database is asked, and "/" is the last resort.
fs::path homeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// The result is a view into the caller's text. A carriage return is cut only at the end, which
// handles files with CRLF line ends.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The text between the quotes of `"..."` with backslash escapes undone; none when not quoted.
std::optional<std::string> unquote(std::string_view value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // The backslash is skipped and the character after it kept as it is, so a\"b becomes a"b. A
    // lone backslash at the very end is kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

std::optional<fs::path> expandHome(const std::string& value, const fs::path& home) {
  constexpr std::string_view kHome = "$HOME";
  if (value.rfind(kHome, 0) == 0) {
    std::string rest = value.substr(kHome.size());
    // "$HOMEwork" leaves "work", which is no path below the home folder, so it is refused.
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
    // The strings are joined by hand because rest starts with a slash: the path operator / would
    // take it as absolute and drop home.
    return rest.empty() ? home : fs::path(home.string() + rest);
  }
  if (!value.empty() && value.front() == '/') return fs::path(value);
  return std::nullopt;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<fs::path> parseUserDirsDownload(std::string_view text, const fs::path& home) {
  std::optional<fs::path> found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // A last line without a newline gives npos: the line takes all that is left, and the emptied
    // text ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim(line.substr(0, eq)) != kKey) continue;
    // The last quoted assignment wins, as in a shell. If its path cannot be used, it also clears
    // one found earlier, while an unquoted value changes nothing.
    if (auto value = unquote(trim(line.substr(eq + 1)))) found = expandHome(*value, home);
  }
  return found;
}

fs::path xdgDownloadDirectory() {
  if (const char* env = std::getenv("XDG_DOWNLOAD_DIR"); env && *env == '/') return env;
  const fs::path home = homeDir();
  fs::path config = home / ".config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config = xdg;
  if (auto text = readFile(config / "user-dirs.dirs"))
    if (auto dir = parseUserDirsDownload(*text, home)) return *dir;
  return home / "Downloads";
}

}  // namespace mb::os
