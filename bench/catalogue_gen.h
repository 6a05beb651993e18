// Large catalogues for the benchmarks: the built-in memes over and over (their pictures and sounds),
// each copy with its own id and caption, at a version above the built-in one so that the stored copy
// is the one a start loads.
//
//   mb::bench::writeCatalogue(dataDir, 20000);  // dataDir/memeData.json
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace mb::bench {

inline constexpr size_t kLargeCatalogue = 20000;

// The catalogue text; empty when the built-in catalogue cannot be read.
std::string makeCatalogueJson(size_t memes);
// Writes it as the stored catalogue of `dataDir`; false when it cannot.
bool writeCatalogue(const std::filesystem::path& dataDir, size_t memes);

}  // namespace mb::bench
