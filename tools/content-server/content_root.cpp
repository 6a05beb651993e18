/*
 * Maps request paths to files under one folder and names their content types. open() stores the
 * root in canonical form, which contains() relies on when it compares paths. resolve() first
 * refuses bad paths by their text, then asks the file system where the rest really leads, and
 * checks that result against the root again.
 */
#include "content_root.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace fs = std::filesystem;

namespace mb::content {

std::optional<ContentRoot> ContentRoot::open(const fs::path& folder, std::string* error) {
  std::error_code ec;
  // canonical() fails for a missing path, so one error code covers both that and an unreadable
  // one.
  fs::path canonical = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(canonical, ec)) {
    if (error) *error = "not a folder: " + folder.string();
    return std::nullopt;
  }
  return ContentRoot(std::move(canonical));
}

bool ContentRoot::contains(const fs::path& canonical) const {
  // Compares whole path components, not characters: /srv/site contains /srv/site/a.mp3 but not
  // /srv/site2/a.mp3. The root contains itself.
  return std::mismatch(root_.begin(), root_.end(), canonical.begin(), canonical.end()).first == root_.end();
}

Resolved ContentRoot::resolve(std::string_view request_path) const {
  const Resolved forbidden{Resolution::Forbidden, {}};
  const Resolved not_found{Resolution::NotFound, {}};
  if (request_path.empty() || request_path.front() != '/') return forbidden;
  // Backslashes and NUL never name a file here; refusing them keeps "..\" tricks and truncation out.
  if (request_path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return forbidden;

  std::string_view relative = request_path.substr(1);
  if (!relative.empty() && relative.front() == '/') return forbidden;  // "//etc/passwd" is absolute
  if (relative.empty()) return not_found;

  fs::path candidate = root_;
  size_t start = 0;
  // `<=` admits the empty segment after a trailing slash. Empty and "." segments are dropped, so
  // "/a//./b.mp3" becomes a/b.mp3 under the root.
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    std::string_view segment = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
    // Refused wherever it appears, even in "/a/../b", which would stay inside the root.
    if (segment == "..") return forbidden;
    if (!segment.empty() && segment != ".") candidate /= fs::path(std::string(segment));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }

  // canonical() follows every symlink, so a link inside the root that points out is caught here.
  std::error_code ec;
  fs::path real = fs::canonical(candidate, ec);
  if (ec) {
    // The file is missing or cannot be resolved, so the part that exists is resolved instead. A
    // missing name behind a link that leads outside is thus Forbidden, not NotFound.
    fs::path partial = fs::weakly_canonical(candidate, ec);
    return (!ec && contains(partial)) ? not_found : forbidden;
  }
  if (!contains(real)) return forbidden;
  // Folders and special files such as pipes are reported as NotFound.
  if (!fs::is_regular_file(real, ec)) return not_found;
  return Resolved{Resolution::File, std::move(real)};
}

std::string_view contentTypeFor(const fs::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
      {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".xml", "application/xml"},
      {".txt", "text/plain; charset=utf-8"},
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css"},
  }};
  // Only the last extension counts, dot included, and case is ignored: "A.MP3" gives ".mp3", while
  // "a.tar.gz" gives ".gz" and falls through to the default.
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [ext, type] : kTypes)
    if (ext == extension) return type;
  return "application/octet-stream";
}

}  // namespace mb::content
