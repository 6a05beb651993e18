// The virtual microphone against a real sound server: a private PulseAudio started here, in a runtime
// folder of its own, so the user's sound server is never touched.
#include "platform/audio/virtual_mic.h"

#include "platform/audio/pulse/pactl.h"
#include "platform/audio/system.h"
#include "support/testing.h"

#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace mb::audio {
namespace {

constexpr int kRate = 48000;

// pactl separates the columns with tabs, so a tab on both sides makes the whole name match:
// looking for "x" does not find "x.monitor".
bool sourceListed(std::string_view name) {
  const pulse::PactlResult r = pulse::runPactl({"list", "short", "sources"});
  return r.out.find(std::string("\t") + std::string(name) + "\t") != std::string::npos;
}

// Runs a pulseaudio process for as long as the object lives and points PULSE_SERVER of this
// program at it, so that both pactl and the client library talk to that server.
class PrivateSoundServer {
 public:
  PrivateSoundServer() {
    const std::string runtime = dir_.path().string();
    // The server gets these three variables and no others; XDG_RUNTIME_DIR decides where its
    // socket appears, which is the path put into PULSE_SERVER below.
    const std::string env[] = {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + runtime, "PATH=" + std::string(getenv("PATH"))};
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // With -n the default script is not loaded, so the server has just the devices named here: a
    // null sink as speakers and a 440 Hz tone as microphone.
    const char* argv[] = {"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes",
                          "--use-pid-file=no", "--log-target=stderr", "--log-level=error",
                          "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=speakers",
                          "--load=module-sine-source source_name=microphone frequency=440", nullptr};
    started_ = posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, const_cast<char**>(argv), envp.data()) == 0;
    // Must come before the first pactl call, which would otherwise ask the user's server.
    setenv("PULSE_SERVER", ("unix:" + runtime + "/pulse/native").c_str(), 1);
    // The server needs a moment to open its socket; pactl tells when it answers.
    for (int i = 0; started_ && i < 100 && !pulse::runPactl({"info"}).ok(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A null sink brings a monitor source along, so the default input is named outright; the tests
    // below rely on it being the tone.
    pulse::runPactl({"set-default-source", "microphone"});
  }
  ~PrivateSoundServer() {
    unsetenv("PULSE_SERVER");
    // Without a child pid_ is no process of ours, and kill with pid 0 would signal this program's
    // own process group.
    if (!started_) return;
    kill(pid_, SIGTERM);
    // Waits until the server has ended, because dir_, which holds its socket, is removed right
    // after this body.
    waitpid(pid_, nullptr, 0);
  }
  // A successful spawn does not prove a running server, and the wait in the constructor gives up
  // after 100 tries, so the server is asked once more.
  bool up() const { return started_ && pulse::runPactl({"info"}).ok(); }

 private:
  testing::TempDir dir_;
  pid_t pid_ = 0;
  bool started_ = false;
};

// Noise that no silence or offset matches by chance.
ClipPtr signature() {
  // 0.3 s of mono sound: 14400 samples.
  std::vector<int16_t> pcm(kRate * 3 / 10);
  uint32_t seed = 7;
  for (int16_t& s : pcm) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 16 bits modulo 16000 give 0 to 15999, so samples lie between -8000 and 7999. The
    // fixed seed makes the noise the same in each run.
    s = int16_t(int32_t(seed >> 16) % 16000 - 8000);
  }
  return Clip::fromInt16("signature", 1, kRate, std::move(pcm));
}

// Records `seconds` from the virtual microphone; `ready` turns true once the recording runs.
std::vector<float> record(double seconds, std::atomic<bool>& ready) {
  pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 2};
  const std::string source(kVirtualMicSource);
  int error = 0;
  pa_simple* s = pa_simple_new(nullptr, "memeboard-test", PA_STREAM_RECORD, source.c_str(), "recorder", &spec, nullptr,
                               nullptr, &error);
  // Set even when the connection failed, since the caller spins on it and would otherwise hang;
  // the failure shows as an empty result.
  ready = true;
  if (!s) return {};
  // Two channels interleaved: 1.0 s takes 96000 floats. The read below blocks until that many have
  // arrived.
  std::vector<float> out(size_t(seconds * kRate) * 2);
  if (pa_simple_read(s, out.data(), out.size() * sizeof(float), &error) < 0) out.clear();
  pa_simple_free(s);
  return out;
}

bool same(float recorded, int16_t sample) { return std::fabs(recorded - float(sample) * kInt16ToFloat) < 1e-3f; }

// Whether every frame of the clip is in the left channel of `recorded`, in order, with nothing between
// them but silence (a server that runs short of data plays silence and then goes on), and the right
// channel equal to the left.
bool containsClip(const std::vector<float>& recorded, const Clip& clip) {
  const size_t frames = recorded.size() / 2;
  const int16_t* pcm = clip.pcm();
  for (size_t start = 0; start < frames; ++start) {
    // A clip can begin only where its first sample is found; each such frame is tried as a start.
    if (!same(recorded[2 * start], pcm[0])) continue;
    size_t i = 0, at = start;
    while (i < clip.samples() && at < frames && recorded[2 * at] == recorded[2 * at + 1]) {
      // With a clip a b c, the recording a b 0 0 c passes: the two silent frames move `at` on
      // while `i` waits at c. In a b x c the non-zero x ends this attempt and the next start is
      // tried.
      if (same(recorded[2 * at], pcm[i])) {
        ++i;
      } else if (recorded[2 * at] != 0.0f) {
        break;
      }
      ++at;
    }
    if (i == clip.samples()) return true;
  }
  return false;
}

// The server is a member, so each test starts with a fresh one and no devices from an earlier
// test.
class VirtualMicTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.up()) << "pulseaudio (Debian package pulseaudio) did not start"; }
  PrivateSoundServer server_;
};

TEST_F(VirtualMicTest, MemePlayedReachesTheMicrophoneWhichGoesAwayWhenSwitchedOff) {
  auto mic = openVirtualMic("pulse");
  ASSERT_TRUE(mic->availability().available);
  MicFeed feed(kRate);
  std::string error;
  ASSERT_TRUE(mic->enable(feed, error)) << error;
  EXPECT_TRUE(sourceListed(kVirtualMicSource));
  EXPECT_EQ(pulse::runPactl({"get-default-source"}).out, "microphone\n") << "the user's microphone stays the default";
  EXPECT_EQ(pulse::runPactl({"get-default-sink"}).out, "speakers\n");

  std::vector<float> recorded;
  std::atomic<bool> ready{false};
  std::thread recorder([&] { recorded = record(1.0, ready); });
  while (!ready) std::this_thread::yield();
  Config config;
  config.kind = DeviceKind::Null;
  // The same rate as feed, clip and recording, so that samples can be compared one by one without
  // resampling.
  config.rate = kRate;
  config.volume = 0.1f;  // the speakers' volume is not the call's
  System audio(config);
  audio.attachMicFeed(&feed);
  auto source = audio.createSource();
  const ClipPtr clip = signature();
  source->setClip(clip);
  source->play();
  // Half a second covers the whole 0.3 s clip and ends well within the 1.0 s being recorded.
  audio.pump(0.5);
  recorder.join();
  source.reset();
  audio.attachMicFeed(nullptr);

  ASSERT_FALSE(recorded.empty());
  EXPECT_TRUE(containsClip(recorded, *clip)) << "the meme's samples are not in the recording";

  mic->disable();
  EXPECT_FALSE(sourceListed(kVirtualMicSource));
  // PulseAudio names a sink's monitor after the sink, so its absence shows that the sink is gone
  // too, not just the source made from it.
  EXPECT_FALSE(sourceListed(std::string(kVirtualMicSink) + ".monitor"));
}

// The run that gets killed: this test program again, started by the test below with the variable set.
TEST(VirtualMicKilledRun, SwitchesOnThenDies) {
  if (!getenv("MEMEBOARD_KILLED_RUN")) GTEST_SKIP() << "only as the killed run of DevicesLeftBehind...";
  auto mic = openVirtualMic("pulse");
  MicFeed feed(kRate);
  std::string error;
  ASSERT_TRUE(mic->enable(feed, error)) << error;
  ASSERT_TRUE(mic->setPassThrough(true, error)) << error;
  // SIGKILL cannot be caught, so no destructor runs and the devices stay behind in the server.
  raise(SIGKILL);
}

// Starts this program again as a child that dies with its devices switched on, then checks that a
// new microphone object finds and removes them.
TEST_F(VirtualMicTest, DevicesLeftBehindAreRemovedAtTheNextStart) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=VirtualMicKilledRun.*";
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
  std::vector<std::string> env{"MEMEBOARD_KILLED_RUN=1"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  // The pointers are taken only once `env` is complete, because a growing vector moves its
  // strings.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  waitpid(child, &status, 0);
  // A failed assertion or a skip in the child ends it with an exit code. Death by SIGKILL proves
  // that it had switched on both the microphone and the pass-through.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run did not get as far as its kill";
  ASSERT_TRUE(sourceListed(kVirtualMicSource));

  auto mic = openVirtualMic("pulse");
  EXPECT_EQ(mic->removeLeftovers(), 3) << "sink, source and pass-through loopback";
  EXPECT_FALSE(sourceListed(kVirtualMicSource));
  EXPECT_EQ(mic->removeLeftovers(), 0);
}

TEST_F(VirtualMicTest, PassThroughRoutesTheDefaultInputAndStopsWithTheMicrophone) {
  auto mic = openVirtualMic("pulse");
  MicFeed feed(kRate);
  std::string error;
  EXPECT_FALSE(mic->setPassThrough(true, error)) << "only while the microphone is on";
  ASSERT_TRUE(mic->enable(feed, error)) << error;
  ASSERT_TRUE(mic->setPassThrough(true, error)) << error;
  EXPECT_TRUE(mic->passThrough());
  std::atomic<bool> ready{false};
  // Nothing plays into the feed in this test, so whatever is heard came through the pass-through.
  const std::vector<float> heard = record(0.5, ready);
  float loudest = 0.0f;
  for (float s : heard) loudest = std::max(loudest, std::fabs(s));
  EXPECT_GT(loudest, 0.01f) << "the microphone's tone does not come through";
  mic->disable();
  EXPECT_FALSE(mic->passThrough());
  // The server was started without a loopback module, so one in the list would be a leftover of
  // the pass-through.
  EXPECT_EQ(pulse::runPactl({"list", "short", "modules"}).out.find("module-loopback"), std::string::npos);
}

// Points PULSE_SERVER at a socket path in an empty folder, where nobody answers, and so needs no
// server of its own.
TEST(VirtualMicUnavailable, WithoutASoundServerItSaysWhy) {
  testing::TempDir empty;
  setenv("PULSE_SERVER", ("unix:" + (empty / "none").string()).c_str(), 1);
  auto mic = openVirtualMic("pulse");
  const Availability a = mic->availability();
  EXPECT_FALSE(a.available);
  EXPECT_EQ(a.reason, "no sound server (PulseAudio or PipeWire) is running");
  MicFeed feed(kRate);
  std::string error;
  EXPECT_FALSE(mic->enable(feed, error));
  unsetenv("PULSE_SERVER");
  EXPECT_FALSE(openVirtualMic("none")->availability().available);
}

}  // namespace
}  // namespace mb::audio
