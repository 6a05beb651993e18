// The control socket: the runtime folder must be private, a command gets its reply, a stale socket is
// replaced, a live one and anything that is not this user's socket are left alone, and no one of another
// user is served or used (the last two need root, to be another user).
#include "platform/os/desktop/control_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "support/testing.h"

namespace mb::os {
namespace {

namespace fs = std::filesystem;
using Kind = ControlAnswer::Kind;
constexpr uid_t kNobody = 65534;

// A socket file that was bound and never listened on or removed: what a killed run leaves behind.
int boundSocket(const fs::path& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
  return fd;
}

struct ControlSocket : ::testing::Test {
  testing::TempDir dir;
  fs::path path = dir / "memeboard.sock";

  // Sends from a thread while this one answers, as the app's frames do.
  ControlAnswer exchange(ControlServer& server, const std::string& command, std::string* received = nullptr) {
    std::atomic<bool> done = false;
    ControlAnswer answer;
    std::thread client([&] {
      answer = sendControlCommand(path, command, 5);
      done = true;
    });
    while (!done)
      server.poll([&](const std::string& c) {
        if (received) *received = c;
        return "ok " + c;
      });
    client.join();
    return answer;
  }
};

TEST_F(ControlSocket, LivesInAPrivateRuntimeFolderOfThisUser) {
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = before ? before : "";
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  chmod(dir.path().c_str(), 0700);
  auto ok = controlSocketPath();
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(*ok, path);
  chmod(dir.path().c_str(), 0755);
  EXPECT_FALSE(controlSocketPath()) << "others may enter the folder";
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  EXPECT_FALSE(controlSocketPath());
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_FALSE(controlSocketPath());
  if (before) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(ControlSocket, ACommandGetsItsReplyAndTheFileIsOwnerOnly) {
  auto server = ControlServer::listen(path);
  ASSERT_TRUE(server) << server.error();
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string received;
  ControlAnswer answer = exchange(**server, "play air horn", &received);
  EXPECT_EQ(answer.kind, Kind::Answered) << answer.text;
  EXPECT_EQ(answer.text, "ok play air horn");
  EXPECT_EQ(received, "play air horn");
  server->reset();
  EXPECT_FALSE(fs::exists(path)) << "the server removes its socket";
  EXPECT_EQ(sendControlCommand(path, "stop").kind, Kind::NotRunning);
}

TEST_F(ControlSocket, AStaleSocketIsReplacedAndALiveOneIsLeftAlone) {
  int stale = boundSocket(path);
  ::close(stale);
  EXPECT_EQ(sendControlCommand(path, "stop").kind, Kind::NotRunning);
  bool replaced = false;
  auto server = ControlServer::listen(path, &replaced);
  ASSERT_TRUE(server) << server.error();
  EXPECT_TRUE(replaced);
  auto second = ControlServer::listen(path);
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().find("another memeboard answers"), std::string::npos) << second.error();
  EXPECT_EQ(exchange(**server, "stop").text, "ok stop") << "the first still answers";
}

TEST_F(ControlSocket, AnythingButASocketIsNeitherUsedNorReplaced) {
  std::ofstream(path) << "not a socket";
  EXPECT_EQ(sendControlCommand(path, "stop").kind, Kind::Refused);
  EXPECT_FALSE(ControlServer::listen(path));
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST_F(ControlSocket, AnotherUsersSocketIsNeverUsedOrReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's socket";
  int fd = boundSocket(path);
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  ControlAnswer answer = sendControlCommand(path, "stop");
  EXPECT_EQ(answer.kind, Kind::Refused);
  EXPECT_NE(answer.text.find("another user"), std::string::npos) << answer.text;
  EXPECT_FALSE(ControlServer::listen(path));
  EXPECT_TRUE(fs::exists(path));
  ::close(fd);
}

TEST_F(ControlSocket, AServerOfAnotherUserBehindOurFileIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
  int fd = boundSocket(path);  // the file is ours; the process that listens will not be
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0 || ::listen(fd, 1) != 0) _exit(2);
    int client = accept(fd, nullptr, nullptr);
    char c;
    while (client >= 0 && read(client, &c, 1) > 0 && c != '\n') {
    }
    if (client >= 0) (void)!write(client, "ok\n", 3);
    _exit(0);
  }
  ::close(fd);
  ControlAnswer answer;
  for (int i = 0; i < 500 && answer.kind != Kind::Refused; ++i) {  // until the child listens
    answer = sendControlCommand(path, "stop", 2);
    if (answer.kind == Kind::NotRunning) usleep(2000);
  }
  EXPECT_EQ(answer.kind, Kind::Refused);
  EXPECT_NE(answer.text.find("another user"), std::string::npos) << answer.text;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST_F(ControlSocket, AClientOfAnotherUserIsNotServed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
  auto server = ControlServer::listen(path);
  ASSERT_TRUE(server) << server.error();
  chmod(path.c_str(), 0666);  // past the file's own guard, to reach the credential check
  const pid_t child = fork();
  if (child == 0) {  // a plain client, without the checks sendControlCommand makes
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) _exit(3);
    (void)!send(fd, "stop\n", 5, MSG_NOSIGNAL);  // the server may have hung up already
    char reply[8];
    _exit(read(fd, reply, sizeof(reply)) > 0 ? 1 : 0);
  }
  bool handled = false;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0)
    (*server)->poll([&](const std::string&) { return handled = true, "ok"; });
  EXPECT_FALSE(handled);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "exit " << WEXITSTATUS(status) << " (1: it got an answer)";
}

}  // namespace
}  // namespace mb::os
