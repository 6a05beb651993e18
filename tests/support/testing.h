// Helpers shared by every test program.
#pragma once

#include <filesystem>
#include <string>

namespace mb::testing {

// A fresh, empty folder under the system temp dir, removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The source tree (for assets/ and fixtures) and the build tree (for built tools).
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

}  // namespace mb::testing
