// Helpers of the content tests: the committed asset folders, file sniffing and the text-key scanners.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace mb::content::testing {

std::filesystem::path assetsDir();
std::filesystem::path contentDir();

std::string readFile(const std::filesystem::path& file);

// Width and height from a PNG's header; nothing when the file is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file);

bool isOggFile(const std::filesystem::path& file);
bool isMp3File(const std::filesystem::path& file);

// The last path segment of an audio address: what the fetch cache and saved files are named after.
std::string lastSegment(std::string_view address);

// String literals passed to Get("...") or setKey("...") in C++ source text.
std::set<std::string> textKeysInSource(std::string_view source);

// Keys named in the first column of the tables of docs/text-keys.md ("| `key` | ...").
std::set<std::string> textKeysInDoc(std::string_view markdown);

}  // namespace mb::content::testing
