// Test worlds for the sound components.
//
// SoundFolders: a temp app data folder and a temp download folder (never the real ~/Downloads), an
// in-memory preference store and a quiet stderr; the log lines since it was made.
// SoundWorld: SoundFolders plus an engine on a virtual clock with the null audio device, pumped exactly one
// frame's time at the start of every frame, and an HTTP client whose completions reach the engine's queue.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/remote_values.h"
#include "core/services.h"
#include "platform/audio/system.h"
#include "platform/engine/engine.h"
#include "platform/engine/runtime.h"
#include "platform/net/http_client.h"
#include "platform/store/prefs.h"
#include "support/testing.h"
#include "support/null_device.h"

namespace mb::testing {

class SoundFolders {
 public:
  SoundFolders();
  ~SoundFolders();
  SoundFolders(const SoundFolders&) = delete;
  SoundFolders& operator=(const SoundFolders&) = delete;

  const std::filesystem::path& dataDir() const { return data_.path(); }
  const std::filesystem::path& downloads() const { return downloads_.path(); }
  std::vector<std::string> logLines() const;
  bool logged(const std::string& line) const;                    // a line equal to "[level] " + line, any level
  size_t filesUnder(const std::filesystem::path& folder) const;  // regular files, recursively

 private:
  TempDir data_;
  TempDir downloads_;
  size_t logMark_;
  store::Prefs prefs_ = store::Prefs::inMemory();
  core::RemoteValuesScope remoteValues_;
  core::ServiceScope services_{
      core::servicesWith({.prefs = &prefs_, .dataDir = data_.path(), .downloads = downloads_.path()})};
};

class SoundWorld : public SoundFolders {
 public:
  SoundWorld();
  ~SoundWorld();

  engine::Engine& engine() { return *engine_; }
  audio::System& audio() { return audio_; }
  net::HttpClient& http() { return *http_; }
  void frames(int n) { runner_->frames(n); }
  void seconds(double s) { runner_->seconds(s); }
  // HTTP completions handed to the engine so far.
  uint64_t posted();
  // A language table with the notices' texts: no connection ("No connection", "Please check your network")
  // and a failed save ("Not saved", "The sound could not be written").
  void loadNoticeTexts();
  // Steps frames until `done` holds, waiting for HTTP completions in between; false after 30 s of real time.
  bool runUntil(const std::function<bool()>& done);

 private:
  audio::System audio_{nullDevice()};
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::VirtualClockRunner> runner_;
  std::mutex mutex_;
  std::condition_variable posted_;
  uint64_t postCount_ = 0;
  std::unique_ptr<net::HttpClient> http_;
  std::unique_ptr<core::ServiceScope> installed_;  // goes first: nothing reaches the client after it
};

// The built memeboard-content-server serving `root` on a free loopback port, stopped with the object.
class ContentServerProcess {
 public:
  static std::filesystem::path binary();  // in the build tree; may not be built
  explicit ContentServerProcess(const std::filesystem::path& root);
  ~ContentServerProcess();
  ContentServerProcess(const ContentServerProcess&) = delete;
  ContentServerProcess& operator=(const ContentServerProcess&) = delete;

  int port() const { return port_; }  // 0 when it did not start
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int pid_ = -1;
  int port_ = 0;
};

// A clip of `seconds` of a quiet square wave, so every value sounds.
audio::ClipPtr testClip(const std::string& name, double seconds, int channels = 1, int rate = 8000);

}  // namespace mb::testing
