// Naming of the fetch cache: the entry of an address A is "Sound/" + the text after A's last "/" (all
// of A without one) + ".wav", in the app data folder. Two addresses with the same last segment share an
// entry. Main thread only (the app data folder is read at the call).
#pragma once

#include <string>
#include <string_view>

namespace mb {

// "Sound/" + the last segment of `url`, and the full path of its cache file.
std::string CacheRelativeName(std::string_view url);
std::string CachePath(std::string_view url);

}  // namespace mb
