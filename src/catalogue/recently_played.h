// The memes played last, newest first, kept across restarts in the preference store under
// "RecentMemes": a text of sound paths (the meme's audioPath, which stays with the meme when the
// catalogue is reordered), one a line. Playing a meme again moves it to the front; past kRecentLimit
// the oldest goes. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace mb::recent {

inline constexpr const char* kRecentMemes = "RecentMemes";
inline constexpr int kRecentLimit = 30;

// Newest first; empty lines and repeats of a stored text are dropped.
std::vector<std::string> Load();
// Moves `audioPath` to the front and saves the store.
void Played(const std::string& audioPath);

}  // namespace mb::recent
