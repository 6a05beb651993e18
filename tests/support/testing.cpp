/*
 * Names each scratch folder from the process id, a per-process counter and a random number, so
 * programs running side by side get separate ones, and returns tree paths fixed at build time.
 */
#include "support/testing.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace mb::testing {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  auto name = "memeboard-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
              std::to_string(rd());
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path sourceDir() { return MEMEBOARD_SOURCE_DIR; }
std::filesystem::path binaryDir() { return MEMEBOARD_BINARY_DIR; }

}  // namespace mb::testing
