/*
 * Builds the surroundings in which sound components run under test: sandboxed folders, an engine
 * on virtual time, a silent audio device, an HTTP client and a real content server in a child
 * process. A finished request posts its work to the engine's main queue, then raises a counter and
 * wakes runUntil, which steps a frame to run that work. The counter is shared under a mutex.
 * Services are installed last and withdrawn first, so nothing can look up a client or engine that
 * is already gone.
 */
#include "playback/sound_world.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/services.h"
#include "localization/custom_localization.h"
#include "platform/os/os.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "startup/app_environment.h"

namespace mb::testing {

namespace fs = std::filesystem;

// The mark is taken before the preference store and the services are set up, so lines they log
// count as this test's own.
SoundFolders::SoundFolders() : logMark_(log::lineCount()) {
  log::setStderrLevel(log::Level::Off);
  sandboxDesktopSounds(data_.path());
}

SoundFolders::~SoundFolders() = default;

std::vector<std::string> SoundFolders::logLines() const { return log::linesSince(logMark_); }

// Compares everything after the first "] " for equality: "[info] saved" matches "saved" but not
// "save". A line without that separator does not match.
bool SoundFolders::logged(const std::string& line) const {
  for (const std::string& got : logLines()) {
    const size_t close = got.find("] ");
    if (close != std::string::npos && got.compare(close + 2, std::string::npos, line) == 0) return true;
  }
  return false;
}

size_t SoundFolders::filesUnder(const fs::path& folder) const {
  size_t count = 0;
  std::error_code ec;
  // With the error code a folder that is missing or cannot be opened counts as 0 files instead of
  // throwing.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) ++count;
  return count;
}

SoundWorld::SoundWorld() : engine_(std::make_unique<engine::Engine>()) {
  runner_ = std::make_unique<engine::VirtualClockRunner>(*engine_);
  // Unscaled time keeps the sound moving at its own pace when a test changes the engine's time
  // scale.
  engine_->addSystem(engine::Phase::FrameStart, [this](engine::Engine& e) { audio_.pump(e.time().unscaledDeltaTime); });
  http_ = std::make_unique<net::HttpClient>([this](std::function<void()> work) {
    // Posted before the counter is raised, so whoever the counter wakes finds the work already in
    // the queue.
    engine_->mainQueue().post(std::move(work));
    std::lock_guard lock(mutex_);
    ++postCount_;
    posted_.notify_all();
  });
  installed_ = std::make_unique<core::ServiceScope>(core::servicesWith({.audio = &audio_, .http = http_.get()}));
}

SoundWorld::~SoundWorld() {
  // The order matters: the services go first, then the client while the queue its callback posts
  // to still exists, then the engine. The language tables are static and would leak into the next
  // test if they were not cleared.
  installed_.reset();
  http_.reset();
  engine_.reset();
  CustomLocalization::dictionary.clear();
  CustomLocalization::data.clear();
  CustomLocalization::currentLanguageData.reset();
  CustomLocalization::currentLanguage = LanguageType::UNKNOWN;
}

uint64_t SoundWorld::posted() {
  std::lock_guard lock(mutex_);
  return postCount_;
}

void SoundWorld::loadNoticeTexts() {
  CustomLocalization::LoadXML(R"(<?xml version="1.0" encoding="utf-8"?>
<table>
<r key="KEY"><c>English</c></r>
<r key="no_connection_title"><c>No connection</c></r>
<r key="no_connection"><c>Please check your network</c></r>
<r key="save_failed_title"><c>Not saved</c></r>
<r key="save_failed"><c>The sound could not be written</c></r>
</table>
)");
}

bool SoundWorld::runUntil(const std::function<bool()>& done) {
  // Real time, because virtual time advances as fast as frames are stepped and says nothing about
  // a slow request.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    frames(1);
    if (done()) return true;
    std::unique_lock lock(mutex_);
    const uint64_t seen = postCount_;
    // The queue is checked with the lock held. A completion posted after the check needs the lock
    // to raise the counter, so it changes `seen` during the wait and ends it; none is slept
    // through. The 20 ms limit covers conditions that no completion announces.
    if (engine_->mainQueue().pending() == 0)
      posted_.wait_for(lock, std::chrono::milliseconds(20), [&] { return postCount_ != seen; });
  }
  return false;
}

fs::path ContentServerProcess::binary() {
  return binaryDir() / "tools" / "content-server" / "memeboard-content-server";
}

ContentServerProcess::ContentServerProcess(const fs::path& root) {
  // Both strings are built before the fork, since the child of a threaded process should not
  // allocate memory before exec.
  const std::string program = binary().string();
  const std::string rootArg = root.string();
  int out[2];
  if (::pipe(out) != 0) return;
  pid_ = ::fork();
  // The child's output goes into the pipe, and port 0 lets the system pick a free port. If exec
  // fails the child exits, the parent reads end of file, and port_ stays 0.
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(program.c_str(), program.c_str(), "--root", rootArg.c_str(), "--port", "0", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // Reads up to the first line, "listening on 127.0.0.1:PORT", waiting at most 10 s for the server to start.
  std::string line;
  char c;
  pollfd ready{out[0], POLLIN, 0};
  while (pid_ > 0 && ::poll(&ready, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  const size_t colon = line.rfind(':');
  if (line.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
    port_ = std::atoi(line.c_str() + colon + 1);
}

ContentServerProcess::~ContentServerProcess() {
  // Also keeps kill() from being called with -1, which would signal every process this user may
  // signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

audio::ClipPtr testClip(const std::string& name, double seconds, int channels, int rate) {
  // Half a second at 8000 Hz is 4000 frames. The sign flips every 8 values, -3000 for values 0 to
  // 7 and 3000 for 8 to 15. Values are interleaved, so in stereo a run lasts 4 frames and both
  // channels carry the same wave.
  const size_t frames = size_t(seconds * rate);
  std::vector<int16_t> pcm(frames * size_t(channels));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 8) % 2 ? 3000 : -3000;
  return audio::Clip::fromInt16(name, channels, rate, std::move(pcm));
}

}  // namespace mb::testing
