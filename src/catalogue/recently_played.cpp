/*
 * Keeps the recent list as one newline-separated preference text, which Played reads through Load,
 * reorders and writes back whole.
 */
#include "catalogue/recently_played.h"

#include <algorithm>

#include "platform/store/prefs.h"

namespace mb::recent {

std::vector<std::string> Load() {
  const std::string text = store::prefs().getString(kRecentMemes);
  std::vector<std::string> paths;
  size_t from = 0;
  // With "a\nb" (size 3) `from` goes 0, 2, 4 and the loop ends; the last line has no newline, so
  // its end is set to the text's size.
  while (from <= text.size() && static_cast<int>(paths.size()) < kRecentLimit) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string path = text.substr(from, end - from);
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    from = end + 1;
  }
  return paths;
}

void Played(const std::string& audioPath) {
  // A path holding a newline would be read back as two entries.
  if (audioPath.empty() || audioPath.find('\n') != std::string::npos) return;
  std::vector<std::string> paths = Load();
  std::erase(paths, audioPath);
  paths.insert(paths.begin(), audioPath);
  if (static_cast<int>(paths.size()) > kRecentLimit) paths.resize(kRecentLimit);
  std::string text;
  for (const auto& p : paths) text += (text.empty() ? "" : "\n") + p;
  auto& prefs = store::prefs();
  prefs.setString(kRecentMemes, text);
  prefs.save();
}

}  // namespace mb::recent
