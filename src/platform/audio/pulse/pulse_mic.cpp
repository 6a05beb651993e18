/*
 * Builds a microphone out of sound server modules: enable() loads a null sink and a source
 * remapped from its monitor, then opens a playback stream into the sink. From there a FeedStream
 * thread moves samples from the feed's ring to the server until disable() ends it. The module
 * indexes, kept as strings, are the state: an empty one means not loaded, and disable() unloads
 * the others in reverse order of loading. setPassThrough() adds a loopback from the default input
 * into the same sink, so it needs enable() first.
 */
#include "platform/audio/pulse/pulse_mic.h"

#include "platform/audio/pulse/pactl.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

namespace mb::audio {

namespace {

using pulse::runPactl;

// posix_spawnp() can report a missing program as its own error, which leaves status at -1, or as a
// child that exits with this code; availability() takes both alike.
constexpr int kNotInstalled = 127;

// Sends the feed's samples to the sink until stopped, and silence while there are none, so the
// microphone runs on without a gap; the server's buffer paces the writes.
class FeedStream {
 public:
  // Takes over the stream, which the destructor frees, but only borrows the feed, so the feed has
  // to outlive this object. The thread starts in the initialiser list and reads running_ at once,
  // which is why thread_ is declared last.
  FeedStream(pa_simple* stream, MicFeed& feed) : stream_(stream), feed_(feed), thread_([this] { run(); }) {}
  ~FeedStream() {
    running_ = false;
    // run() checks the flag between writes, so the join waits out the write in progress; the
    // stream can be freed only after that, as the thread still uses it.
    thread_.join();
    pa_simple_free(stream_);
  }

 private:
  void run() {
    std::vector<float> block(size_t(feed_.rate) / 100 * 2);  // 10 ms
    while (running_) {
      size_t n = feed_.ring.read(block.data(), block.size());
      if (n == 0) {
        std::fill(block.begin(), block.end(), 0.0f);
        n = block.size();
      }
      int error = 0;
      if (pa_simple_write(stream_, block.data(), n * sizeof(float), &error) < 0) return;
    }
  }

  pa_simple* const stream_;
  MicFeed& feed_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

std::string firstLine(const pulse::PactlResult& r) { return r.out.substr(0, r.out.find_first_of("\r\n")); }

// "index\tname\targuments" lines of the loaded modules whose arguments name one of our devices.
std::vector<std::string> ourModules() {
  std::vector<std::string> found;
  std::istringstream lines(runPactl({"list", "short", "modules"}).out);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || line.find(kVirtualMicSource, tab) == std::string::npos) continue;
    found.push_back(line.substr(0, tab));
  }
  return found;
}

void unload(const std::string& index) { runPactl({"unload-module", index}); }

// Loads a module; its index, or empty with `error` set.
std::string load(const std::vector<std::string>& args, std::string& error) {
  std::vector<std::string> full{"load-module"};
  full.insert(full.end(), args.begin(), args.end());
  pulse::PactlResult r = runPactl(full);
  std::string index = firstLine(r);
  if (r.ok() && !index.empty()) return index;
  error = "the sound server refused " + args.front();
  return {};
}

// A new device may become the server's default; the user's own speakers and microphone stay the defaults.
void keepDefault(const char* get, const char* set, const std::string& before) {
  if (before.empty() || firstLine(runPactl({get})) == before) return;
  runPactl({set, before});
}

std::string described(std::string_view key, std::string_view description) {
  // For the description A B this gives key='device.description="A B"'. No shell strips the quotes,
  // so they reach the server, whose parsing needs them to keep the words together.
  return std::string(key) + "='device.description=\"" + std::string(description) + "\"'";
}

class PulseMic final : public VirtualMic {
 public:
  ~PulseMic() override { disable(); }

  Availability availability() override {
    const pulse::PactlResult r = runPactl({"info"});
    if (r.ok()) return {true, {}};
    if (r.status < 0 || r.status == kNotInstalled)
      return {false, "pactl (pulseaudio-utils) is not installed", MicProblem::NoServerTools};
    return {false, "no sound server (PulseAudio or PipeWire) is running", MicProblem::NoSoundServer};
  }

  int removeLeftovers() override {
    std::vector<std::string> modules = ourModules();
    // Newest first: the loopback and the source before the sink they hang on.
    std::sort(modules.begin(), modules.end(), [](const std::string& a, const std::string& b) {
      // Compared as numbers: as text, 9 would rank above 10 and go first, though 10 was loaded
      // later.
      return std::stol(a) > std::stol(b);
    });
    for (const std::string& index : modules) unload(index);
    return int(modules.size());
  }

  bool enable(MicFeed& feed, std::string& error) override {
    if (enabled()) return true;
    const std::string sink(kVirtualMicSink);
    // The defaults are read before any module loads, as afterwards the server may already name the
    // new devices.
    const std::string speakers = firstLine(runPactl({"get-default-sink"}));
    const std::string microphone = firstLine(runPactl({"get-default-source"}));
    sinkModule_ = load({"module-null-sink", "sink_name=" + sink, "rate=" + std::to_string(feed.rate),
                        "format=float32le", "channels=2",
                        described("sink_properties", std::string(kVirtualMicName) + " feed")},
                       error);
    if (!sinkModule_.empty())
      sourceModule_ = load({"module-remap-source", "master=" + sink + ".monitor",
                            "source_name=" + std::string(kVirtualMicSource), described("source_properties", kVirtualMicName)},
                           error);
    keepDefault("get-default-sink", "set-default-sink", speakers);
    keepDefault("get-default-source", "set-default-source", microphone);
    // A failed sink load skips the source, so sourceModule_ is empty here too and error still
    // holds the first refusal; disable() then unloads whatever did load.
    if (sourceModule_.empty() || !openStream(feed, error)) {
      disable();
      return false;
    }
    return true;
  }

  void disable() override {
    // The stream goes first, so its thread has ended before its sink is unloaded; clearing each
    // index makes a second call do nothing.
    stream_.reset();
    for (std::string* module : {&loopModule_, &sourceModule_, &sinkModule_}) {
      if (!module->empty()) unload(*module);
      module->clear();
    }
  }

  bool enabled() const override { return stream_ != nullptr; }

  bool setPassThrough(bool on, std::string& error) override {
    if (on == passThrough()) return true;
    if (!on) {
      unload(loopModule_);
      loopModule_.clear();
      return true;
    }
    if (!enabled()) {
      error = "the virtual microphone is off";
      return false;
    }
    const std::string input = firstLine(runPactl({"get-default-source"}));
    // Prefix tests: they reject our own source and also the sink's monitor, whose name is the
    // sink's plus ".monitor". Looping either back into the sink would feed it its own output.
    if (input.empty() || input.find(kVirtualMicSource) == 0 || input.find(kVirtualMicSink) == 0) {
      error = "there is no microphone to pass through";
      return false;
    }
    loopModule_ = load({"module-loopback", "source=" + input, "sink=" + std::string(kVirtualMicSink),
                        "source_dont_move=true", "sink_dont_move=true", "latency_msec=30"},
                       error);
    return !loopModule_.empty();
  }

  bool passThrough() const override { return !loopModule_.empty(); }

 private:
  bool openStream(MicFeed& feed, std::string& error) {
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(feed.rate), 2};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    // At 48000 Hz this is 1920 frames of two floats, 15360 bytes. The fields set to -1 leave the
    // choice to the server.
    attr.tlength = uint32_t(feed.rate / 25 * 2 * sizeof(float));  // 40 ms: calls want little delay
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    const std::string sink(kVirtualMicSink);
    int code = 0;
    pa_simple* s = pa_simple_new(nullptr, "memeboard", PA_STREAM_PLAYBACK, sink.c_str(), "Memeboard Microphone feed",
                                 &spec, nullptr, &attr, &code);
    if (!s) {
      error = std::string("cannot play into the virtual microphone: ") + pa_strerror(code);
      return false;
    }
    stream_ = std::make_unique<FeedStream>(s, feed);
    return true;
  }

  std::string sinkModule_, sourceModule_, loopModule_;
  std::unique_ptr<FeedStream> stream_;
};

}  // namespace

std::unique_ptr<VirtualMic> openPulseMic() { return std::make_unique<PulseMic>(); }

}  // namespace mb::audio
