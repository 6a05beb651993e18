// The real program on its main scene: memeboard runs windowed on SDL's dummy video driver (so the
// software renderer) with the dummy audio driver, driven through a pipe by automation commands
// (`--script -`), as a returning user whose first start is done. The bench times the answers and
// samples the process's CPU time and resident memory between them.
#include "figures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace mb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// MEMEBOARD_PROGRAM runs another build through the same steps (one that answers through a pipe).
const std::string kProgram = std::getenv("MEMEBOARD_PROGRAM") ? std::getenv("MEMEBOARD_PROGRAM")
                                                               : std::string(MEMEBOARD_BINARY_DIR) + "/memeboard";

// A new user's first start: language, tutorial, the daily bonus closed.
constexpr const char* kFirstStart = R"(wait 5
wait 6
tap **/PopupLanguageDropDown/**/ENGLISH
tap **/PopupLanguageDropDown/**/NextBtn
frames 2
tap **/PopupTutorial/**/Page1/PageBtn
wait 1
tap **/PopupTutorial/**/Page2/PageBtn
wait 1
tap **/PopupTutorial/**/Page3/PageBtn
wait 1
tap **/PopupDailyBonus/**/CloseBtn
frames 2
expect-active **/PopupScreen
)";

// The program with a pipe to its script input and one from its output.
class Program {
 public:
  Program(const fs::path& dataDir, bool headless) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const std::string data = dataDir.string(), downloads = (dataDir / "Downloads").string();
    std::vector<std::string> args = {kProgram, "--data-dir", data, "--download-dir", downloads, "--script", "-"};
    if (headless) args.push_back("--headless");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    started_ = Clock::now();
    if (posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toProgram_ = in[1];
    fromProgram_ = out[0];
  }
  ~Program() {
    if (toProgram_ >= 0) close(toProgram_);
    if (fromProgram_ >= 0) close(fromProgram_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool running() const { return pid_ > 0; }
  Clock::time_point started() const { return started_; }

  // Sends commands and waits for the next line the program prints; nothing when it stops or takes
  // longer than `timeout` seconds.
  std::optional<std::string> ask(const std::string& commands, double timeout = 60) {
    if (write(toProgram_, commands.data(), commands.size()) != ssize_t(commands.size())) return std::nullopt;
    const Clock::time_point start = Clock::now();
    for (;;) {
      if (const size_t end = buffered_.find('\n'); end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      const double left = timeout - secondsSince(start);
      pollfd p{fromProgram_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, int(left * 1000) + 1) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t n = read(fromProgram_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffered_.append(chunk, size_t(n));
    }
  }

  // Runs frames until an object on `path` is active, for at most `timeout` seconds.
  bool waitFor(const std::string& path, double timeout = 60) {
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < timeout) {
      const std::optional<std::string> answer = ask("frames 5\nfind " + path + "\n");
      if (!answer) return false;
      if (*answer == "active") return true;
    }
    return false;
  }

  // User and system CPU seconds of every thread so far.
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i >= 14) ticks += std::stod(field);
    return ticks / double(sysconf(_SC_CLK_TCK));
  }

  double residentMb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
  }

 private:
  pid_t pid_ = -1;
  int toProgram_ = -1, fromProgram_ = -1;
  std::string buffered_;
  Clock::time_point started_;
};

fs::path userFolder(const std::string& which) {
  return fs::temp_directory_path() / ("memeboard-bench-" + which + "-" + std::to_string(getpid()));
}

// A data folder past the first start, made once per bench run and copied for each program.
std::optional<fs::path> returningUser() {
  static const bool made = [] {
    const fs::path dir = userFolder("seed");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Program first(dir, true);
    if (!first.running() || first.ask(std::string(kFirstStart) + "pref FIRSTGAME\n") != "1") return false;
    first.ask("quit\n", 10);
    return true;
  }();
  if (!made) return std::nullopt;
  const fs::path copy = userFolder("user");
  fs::remove_all(copy);
  fs::copy(userFolder("seed"), copy, fs::copy_options::recursive);
  return copy;
}

void forgetUsers() {
  fs::remove_all(userFolder("seed"));
  fs::remove_all(userFolder("user"));
}

// Percent of one core the program uses while it runs `commands` for `seconds` of real time.
double cpuPercentDuring(Program& program, const std::string& commands, double seconds) {
  const double cpu0 = program.cpuSeconds();
  const Clock::time_point wall0 = Clock::now();
  if (!program.ask(commands + "wait " + std::to_string(seconds) + "\npref FIRSTGAME\n", seconds + 30)) return -1;
  return 100.0 * (program.cpuSeconds() - cpu0) / secondsSince(wall0);
}

void BM_MainScene(benchmark::State& state) {
  for (auto _ : state) {
    const std::optional<fs::path> data = returningUser();
    if (!data) {
      state.SkipWithError("the first start did not reach the main scene");
      return;
    }
    Program program(*data, false);
    if (!program.ask("frames 1\npref FIRSTGAME\n")) {
      state.SkipWithError("the program did not start");
      return;
    }
    bench::reportFigure(state, "cold_start_first_frame_ms", secondsSince(program.started()) * 1e3, "ms");
    // The loading screen ends with the language choice, which a returning user confirms.
    if (!program.waitFor("**/PopupLanguageDropDown/**/NextBtn") ||
        !program.ask("tap **/PopupLanguageDropDown/**/NextBtn\npref FIRSTGAME\n") ||
        !program.waitFor("**/GridContainer/button_1")) {
      state.SkipWithError("the main scene did not come up");
      return;
    }
    bench::reportFigure(state, "start_to_main_scene_s", secondsSince(program.started()), "s");
    if (program.ask("frames 30\nfind **/PopupDailyBonus/**/CloseBtn\n") == "active")
      program.ask("tap **/PopupDailyBonus/**/CloseBtn\nframes 30\npref FIRSTGAME\n");
    program.ask("wait 2\npref FIRSTGAME\n");
    bench::reportFigure(state, "rss_catalogue_loaded_mb", program.residentMb(), "MB");
    bench::reportFigure(state, "main_scene_idle_cpu_percent", cpuPercentDuring(program, "", 10), "percent");
    bench::reportFigure(state, "main_scene_one_sound_cpu_percent",
                        cpuPercentDuring(program, "tap **/Controls/LoopButton\ntap **/GridContainer/button_1\n", 10),
                        "percent");
    program.ask("tap **/Controls/StopButton\ntap **/Controls/LoopButton\npref FIRSTGAME\n");
    int pages = 1;
    while (program.ask("find **/PageNumberParent/Page" + std::to_string(pages + 1) + "\n") == "active") ++pages;
    for (int page = 2; page <= pages; ++page) program.ask("tap **/Pager/NextButton\nframes 3\npref FIRSTGAME\n");
    program.ask("wait 1\npref FIRSTGAME\n");
    state.counters["pages"] = pages;
    bench::reportFigure(state, "rss_after_all_pages_mb", program.residentMb(), "MB");
    program.ask("quit\n", 10);
  }
  forgetUsers();
}
BENCHMARK(BM_MainScene)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mb
