/*
 * Drives memeboard as a child process: the constructor wires its input and output to pipes, ask()
 * sends script commands and takes one line back, and the other calls are built on that exchange.
 * CPU time and memory come from /proc instead, so reading them does not disturb the program.
 * returningUser() plays a first start once into a seed folder and hands out copies,
 * reachMainScene() takes a program started on such a copy to the main scene, and forgetUsers()
 * deletes the copies.
 */
#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace mb::bench {

namespace fs = std::filesystem;

namespace {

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

// The process id keeps parallel bench runs apart: "seed" in process 4242 gives
// memeboard-bench-seed-4242. forgetUsers() matches on this prefix and suffix, so change them
// together.
fs::path userFolder(const std::string& which) {
  return fs::temp_directory_path() / ("memeboard-bench-" + which + "-" + std::to_string(getpid()));
}

}  // namespace

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Any failure leaves pid_ at -1, so callers test running() before they ask anything.
Program::Program(const fs::path& dataDir, bool headless, const std::string& extra) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Runs after the two dup2 actions, which need these descriptors. A copy of in[1] left in the
  // child would keep its own input from ever reaching end of file.
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  const std::string data = dataDir.string(), downloads = (dataDir / "Downloads").string();
  std::vector<std::string> args = {kProgram, "--data-dir", data, "--download-dir", downloads, "--script", "-"};
  if (headless) args.push_back("--headless");
  std::istringstream more(extra);
  for (std::string word; more >> word;) args.push_back(word);
  // These pointers lead into the strings of `args`, so `args` must not change from here until the
  // spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  started_ = Clock::now();
  if (posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends. With out[1] still open here, read() would not report end of
  // file after the program exits.
  close(in[0]);
  close(out[1]);
  toProgram_ = in[1];
  fromProgram_ = out[0];
}

Program::~Program() {
  if (toProgram_ >= 0) close(toProgram_);
  if (fromProgram_ >= 0) close(fromProgram_);
  // The test matters: kill() with -1 would signal every process this user may signal. waitpid()
  // then reaps the child so that no zombie stays.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Takes exactly one line per call and keeps the rest: a chunk "1\nact" returns "1" and leaves
// "act" for the next call. Commands that print two lines would therefore shift every later answer
// by one.
std::optional<std::string> Program::ask(const std::string& commands, double timeout) {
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
    // The added millisecond rounds up: 0.0004 s left becomes a wait of 1 ms, not 0.
    if (left <= 0 || poll(&p, 1, int(left * 1000) + 1) <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t n = read(fromProgram_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, size_t(n));
  }
}

bool Program::waitFor(const std::string& path, double timeout) {
  const Clock::time_point start = Clock::now();
  while (secondsSince(start) < timeout) {
    const std::optional<std::string> answer = ask("frames 5\nfind " + path + "\n");
    if (!answer) return false;
    if (*answer == "active") return true;
  }
  return false;
}

// The whole line must be a number: "12.5" is accepted, while "12.5 ms" and an empty line give
// none.
std::optional<double> Program::number(const std::string& commands, double timeout) {
  const std::optional<std::string> answer = ask(commands, timeout);
  if (!answer) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(answer->c_str(), &end);
  if (end == answer->c_str() || *end != '\0') return std::nullopt;
  return value;
}

// `runs` must be positive, since zero would divide 0 by 0.
std::optional<double> Program::meanOf(const std::string& commands, int runs) {
  double total = 0;
  for (int i = 0; i < runs; ++i) {
    const std::optional<double> ms = number(commands);
    if (!ms) return std::nullopt;
    total += *ms;
  }
  return total / runs;
}

void Program::quit() { ask("quit\n", 10); }

// The command name in field 2 may hold spaces and brackets, so parsing starts after the last ')',
// at field 3. Fields 14 and 15 are user and system ticks: 250 and 50 at 100 ticks a second make 3
// seconds.
double Program::cpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// The kernel gives VmRSS in kB, so 20480 becomes 20. Without such a line the result is 0.
double Program::residentMb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// `name` must not be "seed", because the target folder is removed before the copy. A failed first
// start is remembered too and not tried again. The Program lives inside the lambda, so its process
// has ended before the seed is copied.
std::optional<fs::path> returningUser(const std::string& name) {
  static const bool made = [] {
    const fs::path dir = userFolder("seed");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Program first(dir, true);
    if (!first.running() || first.ask(std::string(kFirstStart) + "pref FIRSTGAME\n") != "1") return false;
    first.quit();
    return true;
  }();
  if (!made) return std::nullopt;
  const fs::path copy = userFolder(name);
  fs::remove_all(copy);
  fs::copy(userFolder("seed"), copy, fs::copy_options::recursive);
  return copy;
}

bool reachMainScene(Program& program) {
  // The loading screen ends with the language choice, which a returning user confirms.
  if (!program.waitFor("**/PopupLanguageDropDown/**/NextBtn", 120) ||
      !program.ask("tap **/PopupLanguageDropDown/**/NextBtn\npref FIRSTGAME\n") ||
      !program.waitFor("**/GridContainer/button_1"))
    return false;
  // Thirty frames give the popup time to open; any answer but "active" counts as no popup. The
  // pref query after the tap gives ask() a line to wait for, and its value is ignored.
  if (program.ask("frames 30\nfind **/PopupDailyBonus/**/CloseBtn\n") == "active")
    program.ask("tap **/PopupDailyBonus/**/CloseBtn\nframes 30\npref FIRSTGAME\n");
  return true;
}

// The seed stays for the next benchmark of the run, and goes when the run ends.
void forgetUsers() {
  // Built on the first call and destroyed at normal exit, so the seed is removed only if this
  // function has run.
  static const struct SeedRemover {
    ~SeedRemover() { fs::remove_all(userFolder("seed")); }
  } seedRemover;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("memeboard-bench-") && name.ends_with("-" + std::to_string(getpid())) &&
        entry.path() != userFolder("seed"))
      fs::remove_all(entry.path());
  }
}

}  // namespace mb::bench
