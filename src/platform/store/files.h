// Files and folders: the app data folder, whole-file reads and writes, atomic replacement.
// Nothing here throws; failures come back as results with the OS's error text.
// Thread-safe: every function may be called from any thread (the data folder setting is guarded).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/result.h"

namespace mb::store::files {

using Bytes = std::vector<std::uint8_t>;

// The app's private writable folder: the one in use (useDataDir), else $XDG_DATA_HOME/memeboard, else
// ~/.local/share/memeboard. Not created here: callers that write into it create it first.
std::filesystem::path dataDir();
// The hook of core's service scope (the program's --data-dir, a test's temp folder): puts `path` in use
// and returns the one it replaced; an empty path goes back to the default.
std::filesystem::path useDataDir(std::filesystem::path path);
// The default of dataDir(), whatever useDataDir chose.
std::filesystem::path standardDataDir();
// dataDir() / name.
std::filesystem::path dataPath(const std::filesystem::path& name);

bool exists(const std::filesystem::path& path);
// Creates the folder and its missing parents; an existing folder is fine.
[[nodiscard]] Status createDirectories(const std::filesystem::path& path);

[[nodiscard]] Result<std::string> readText(const std::filesystem::path& path);
[[nodiscard]] Result<Bytes> readBytes(const std::filesystem::path& path);

// Create or truncate, then write. Not atomic: for files that hold user state use replaceAtomically.
[[nodiscard]] Status writeText(const std::filesystem::path& path, std::string_view text);
[[nodiscard]] Status writeBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Writes a sibling temp file, flushes it to disk, renames it over path and flushes the folder, so after
// a crash at any point path holds either the old content or the new one.
[[nodiscard]] Status replaceAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
[[nodiscard]] Status replaceAtomically(const std::filesystem::path& path, std::string_view text);

// Removes the temp files replaceAtomically left in `folder` when its process was killed mid-write (those of
// a process still running are kept). Returns the names removed; a folder that does not exist has none.
std::vector<std::filesystem::path> removeStaleTemps(const std::filesystem::path& folder);

// Removes a file or an empty folder. A path that does not exist is already removed: ok.
[[nodiscard]] Status remove(const std::filesystem::path& path);

}  // namespace mb::store::files
