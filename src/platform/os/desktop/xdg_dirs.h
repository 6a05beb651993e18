// The XDG download folder of the user-dirs settings. Thread-safe (reads the environment and one file).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace mb::os {

// $XDG_DOWNLOAD_DIR when set to an absolute path; else XDG_DOWNLOAD_DIR from user-dirs.dirs in
// $XDG_CONFIG_HOME (default ~/.config); else ~/Downloads.
std::filesystem::path xdgDownloadDirectory();

// XDG_DOWNLOAD_DIR from the text of a user-dirs.dirs file: a quoted "$HOME/..." or absolute path, with
// backslash escapes. None when the line is missing or its value is neither.
std::optional<std::filesystem::path> parseUserDirsDownload(std::string_view text, const std::filesystem::path& home);

}  // namespace mb::os
