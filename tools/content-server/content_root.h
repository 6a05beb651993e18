// The folder the content server hands out, and the mapping from request paths to files inside it.
//
// Threading: a ContentRoot is immutable after open(); resolve() only reads the file system, so any number
// of request threads may call it at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mb::content {

enum class Resolution {
  File,       // a regular file inside the root
  NotFound,   // inside the root, but no such file (or a folder)
  Forbidden,  // the path would leave the root: "..", an absolute path, a backslash, a symlink pointing out
};

struct Resolved {
  Resolution status = Resolution::NotFound;
  std::filesystem::path file;  // canonical path of the file; set only when status is File
};

class ContentRoot {
 public:
  // The folder must exist. On failure returns nothing and describes why in *error (when given).
  static std::optional<ContentRoot> open(const std::filesystem::path& folder, std::string* error = nullptr);

  const std::filesystem::path& path() const { return root_; }

  // request_path is the percent-decoded path of the request URL ("/sounds/boing.mp3").
  Resolved resolve(std::string_view request_path) const;

 private:
  explicit ContentRoot(std::filesystem::path canonical_root) : root_(std::move(canonical_root)) {}
  bool contains(const std::filesystem::path& canonical) const;

  std::filesystem::path root_;  // canonical
};

// The Content-Type for a served file, by its extension; "application/octet-stream" when unknown.
std::string_view contentTypeFor(const std::filesystem::path& file);

}  // namespace mb::content
