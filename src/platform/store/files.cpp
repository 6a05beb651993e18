/*
 * Wraps POSIX file calls, turning error codes into results that carry the path and the OS's text,
 * and works out the app data folder. Reads and writes run through an owning descriptor and loops
 * that cope with partial or interrupted transfers. Atomic replacement keeps a fixed order: temp
 * sibling, write, fsync, rename, folder fsync. The temp name carries the writer's pid, which the
 * stale-temp sweep parses later to tell abandoned files from ones in use.
 */
#include "platform/store/files.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <optional>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace mb::store::files {
namespace fs = std::filesystem;
namespace {

std::mutex g_dataDirMutex;
fs::path g_chosenDataDir;  // the one in use (useDataDir); empty: the default
fs::path g_dataDir;        // what dataDir() answers: the chosen one, or the default worked out on first use

Error osError(std::string_view what, const fs::path& path, int code) {
  std::string text(what);
  text += " ";
  text += path.string();
  text += ": ";
  text += std::error_code(code, std::generic_category()).message();
  return Error{std::move(text)};
}

fs::path homeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return fs::temp_directory_path();
}

fs::path defaultDataDir() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "memeboard";
  return homeDir() / ".local" / "share" / "memeboard";
}

// Owns one descriptor; a negative value stands for a failed open and is not closed. Copying is
// deleted because a second owner would close the same number again.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // close() reports deferred write errors, so a writer closes explicitly.
  int close() {
    int rc = ::close(fd_);
    // Cleared even when close fails, since Linux has released the number by then and the
    // destructor must not close it again.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

Status writeAll(int fd, const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write() may take fewer bytes than asked: of 10 bytes with 4 taken, the next pass starts at
    // offset 4 with 6 left.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return osError("cannot write", path, errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

template <class Container>
Result<Container> readWhole(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return osError("cannot open", path, errno);
  Container data;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return osError("cannot read", path, errno);
    }
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

Status writeWhole(const fs::path& path, std::span<const std::uint8_t> bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return osError("cannot create", path, errno);
  if (Status written = writeAll(fd.get(), path, bytes); !written) return written;
  if (fd.close() != 0) return osError("cannot write", path, errno);
  return {};
}

std::span<const std::uint8_t> asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// ".<name>.tmp-<pid>-<n>", as tempSibling makes them; the pid of a name that is not one.
std::optional<pid_t> tempOwner(const std::string& name) {
  // Searches from the end because the target's own name may contain the mark too.
  // ".a.txt.tmp-812-3" gives pid 812 and counter 3; ".tmp-812-3" is refused, having no target
  // name.
  const size_t mark = name.rfind(".tmp-");
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark == 0) return std::nullopt;
  const char* at = name.c_str() + mark + 5;
  const char* end = name.c_str() + name.size();
  long pid = 0;
  auto [afterPid, error] = std::from_chars(at, end, pid);
  if (error != std::errc() || afterPid == at || afterPid == end || *afterPid != '-') return std::nullopt;
  long counter = 0;
  auto [afterCounter, error2] = std::from_chars(afterPid + 1, end, counter);
  // The counter must reach the end of the name, so ".a.tmp-812-3.bak" is refused. So is a pid of 0
  // or below, which kill() would take for a process group or more.
  if (error2 != std::errc() || afterCounter != end || pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

// Signal 0 only tests whether the process could be signalled; EPERM means it exists under another
// user.
bool processRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Stays in the target's folder because rename() does not work across filesystems. The pid keeps
// processes apart and the counter keeps calls within one apart, even for the same path.
fs::path tempSibling(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  std::string name = "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++);
  return path.parent_path() / name;
}

// The rename lives in the folder's entries, which an fsync of the file does not cover. A bare file
// name has an empty parent path, hence ".".
Status syncFolder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return osError("cannot open folder", folder, errno);
  if (::fsync(fd.get()) != 0) return osError("cannot flush folder", folder, errno);
  return {};
}

Status writeDurably(const fs::path& temp, std::span<const std::uint8_t> bytes) {
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) return osError("cannot create", temp, errno);
  if (Status written = writeAll(fd.get(), temp, bytes); !written) return written;
  // Must come before the caller's rename, or a crash could leave the final name on content that
  // never reached the disk.
  if (::fsync(fd.get()) != 0) return osError("cannot flush", temp, errno);
  if (fd.close() != 0) return osError("cannot write", temp, errno);
  return {};
}

}  // namespace

fs::path dataDir() {
  std::lock_guard lock(g_dataDirMutex);
  if (g_dataDir.empty()) g_dataDir = defaultDataDir();
  return g_dataDir;
}

fs::path standardDataDir() { return defaultDataDir(); }

fs::path useDataDir(fs::path path) {
  std::lock_guard lock(g_dataDirMutex);
  // Hands back the chosen folder, not a default that dataDir() cached, so passing it in again
  // restores the earlier state, default included.
  fs::path previous = std::exchange(g_chosenDataDir, std::move(path));
  g_dataDir = g_chosenDataDir;
  return previous;
}

fs::path dataPath(const fs::path& name) { return dataDir() / name; }

bool exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

Status createDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return osError("cannot create folder", path, ec.value());
  return {};
}

Result<std::string> readText(const fs::path& path) { return readWhole<std::string>(path); }

Result<Bytes> readBytes(const fs::path& path) { return readWhole<Bytes>(path); }

Status writeText(const fs::path& path, std::string_view text) { return writeWhole(path, asBytes(text)); }

Status writeBytes(const fs::path& path, std::span<const std::uint8_t> bytes) { return writeWhole(path, bytes); }

Status replaceAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
  fs::path temp = tempSibling(path);
  Status written = writeDurably(temp, bytes);
  if (written && ::rename(temp.c_str(), path.c_str()) != 0) written = osError("cannot rename over", path, errno);
  if (!written) {
    ::unlink(temp.c_str());
    return written;
  }
  // The new content is already in place here; an error now means that its survival of a crash is
  // not confirmed.
  return syncFolder(path.parent_path());
}

Status replaceAtomically(const fs::path& path, std::string_view text) {
  return replaceAtomically(path, asBytes(text));
}

std::vector<fs::path> removeStaleTemps(const fs::path& folder) {
  std::vector<fs::path> removed;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<pid_t> owner = tempOwner(it->path().filename().string());
    // A pid reused by an unrelated process counts as running, so that temp stays until a later
    // sweep.
    if (!owner || processRunning(*owner) || !it->is_regular_file(ec)) continue;
    if (::unlink(it->path().c_str()) == 0) removed.push_back(it->path());
  }
  return removed;
}

Status remove(const fs::path& path) {
  if (::remove(path.c_str()) != 0 && errno != ENOENT) return osError("cannot remove", path, errno);
  return {};
}

}  // namespace mb::store::files
