// The content server over real HTTP on loopback: in-process on port 0, and the built binary once.

#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content_server.h"
#include "support/testing.h"

namespace mb::content {
namespace {

namespace fs = std::filesystem;

// The range cases below are worked out from this length: its last byte is number 2999.
const std::string kSound(3000, '\x55');  // stands in for an MP3; the server does not look inside
const std::string kSecret = "top secret";

void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Collects the server's log lines; they are written on a worker thread after the response went out.
class LogLines {
 public:
  void add(std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.emplace_back(line);
    // Several threads may call add, so the lines are guarded by the mutex, and each new line wakes
    // a waiting test.
    changed_.notify_all();
  }
  // The client can have its answer before the line is logged, so a direct check would fail now and
  // then. The condition is tested before the first wait, and all lines so far are searched, so one
  // that came early is found too. After five seconds without it the result is false.
  bool waitFor(const std::string& line) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5),
                             [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir_ / "root" / "sounds" / "boing.mp3", kSound);
    writeFile(dir_ / "root" / "config.json", R"({"urldownload": ""})");
    writeFile(dir_ / "secret.txt", kSecret);
    fs::create_symlink(dir_ / "secret.txt", dir_ / "root" / "sounds" / "link_out.mp3");
    auto root = ContentRoot::open(dir_ / "root");
    ASSERT_TRUE(root.has_value());
    ServerConfig config;
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The real number is
    // asked for after start().
    config.port = 0;
    config.log = [this](std::string_view line) { log_.add(line); };
    server_ = std::make_unique<ContentServer>(std::move(*root), config);
    ASSERT_TRUE(server_->start());
    ASSERT_GT(server_->port(), 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

  // Members are destroyed in reverse order: first the client, then the server, and the log and
  // folder after it. The log callback writes to log_, so log_ has to outlive the server.
  mb::testing::TempDir dir_;
  LogLines log_;
  std::unique_ptr<ContentServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ContentServerTest, ServesASoundAsMpeg) {
  auto res = client_->Get("/sounds/boing.mp3");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "audio/mpeg");
  EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(kSound.size()));
  EXPECT_EQ(res->body, kSound);
  // A log line is method, path, status and the number of body bytes sent.
  EXPECT_TRUE(log_.waitFor("GET /sounds/boing.mp3 200 " + std::to_string(kSound.size())));
}

TEST_F(ContentServerTest, ServesTheConfigAsJson) {
  auto res = client_->Get("/config.json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
}

TEST_F(ContentServerTest, AnswersAMissingFileWith404) {
  auto res = client_->Get("/sounds/missing.mp3");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  // An error's log line counts the bytes of the error body, so the expected number comes from the
  // answer itself.
  EXPECT_TRUE(log_.waitFor("GET /sounds/missing.mp3 404 " + std::to_string(res->body.size())));
}

TEST_F(ContentServerTest, HeadGivesTheLengthWithoutABody) {
  auto res = client_->Head("/sounds/boing.mp3");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(kSound.size()));
  EXPECT_TRUE(res->body.empty());
  // The header announces all 3000 bytes, but the log counts what was sent as body, which is 0.
  EXPECT_TRUE(log_.waitFor("HEAD /sounds/boing.mp3 200 0"));
}

struct RangeCase {
  // A std::string and not a const char*, because manyRanges() builds its header at run time.
  std::string range;
  int status;
  const char* contentRange;
  size_t from, length;  // of kSound, for a 206
};

class ByteRange : public ContentServerTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ByteRange, IsAnsweredWithItsBytesOrRefused) {
  const RangeCase& c = GetParam();
  auto res = client_->Get("/sounds/boing.mp3", {{"Range", c.range}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, c.status);
  EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
  if (c.status == 206)
    EXPECT_EQ(res->body, kSound.substr(c.from, c.length));
  else
    EXPECT_LT(res->body.size(), 100u);
}

// 8 KB of "0-," made the server send the whole file once per range.
std::string manyRanges() {
  // The start is 8 characters and each ",0-" adds 3, so 2664 rounds reach exactly 8000 and the
  // header asks for 2665 ranges.
  std::string header = "bytes=0-";
  while (header.size() < 8000) header += ",0-";
  return header;
}

// An end past the file is cut to its last byte, and "-5" means the last five: 3000 - 5 = 2995.
// Refused are a start at or past the end, a start after its end, and more than one range, even
// when each is valid by itself.
INSTANTIATE_TEST_SUITE_P(Ranges, ByteRange,
                         ::testing::Values(RangeCase{"bytes=10-19", 206, "bytes 10-19/3000", 10, 10},
                                           RangeCase{"bytes=2990-", 206, "bytes 2990-2999/3000", 2990, 10},
                                           RangeCase{"bytes=-5", 206, "bytes 2995-2999/3000", 2995, 5},
                                           RangeCase{"bytes=0-99999", 206, "bytes 0-2999/3000", 0, 3000},
                                           RangeCase{"bytes=3000-", 416, "bytes */3000", 0, 0},
                                           RangeCase{"bytes=20-10", 416, "bytes */3000", 0, 0},
                                           RangeCase{"bytes=0-1,5-6", 416, "bytes */3000", 0, 0},
                                           RangeCase{manyRanges(), 416, "bytes */3000", 0, 0}));

// A raw client socket on the server's port.
int connectTo(int port) {
  // A bare socket can leave a request unfinished, which the HTTP client would not do.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port and address go into the structure in network byte order.
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True once the server has closed fd (end of file or a reset), waiting at most `wait`.
bool closedByServer(int fd, std::chrono::milliseconds wait) {
  pollfd one{fd, POLLIN, 0};
  // A timeout means nothing arrived, so the connection still stands. poll reports a hang-up or an
  // error even though just POLLIN is asked for.
  if (::poll(&one, 1, int(wait.count())) <= 0) return false;
  char byte = 0;
  // recv gives 0 at the end of the stream and a negative value after a reset. If the server did
  // send data, the call consumes one byte of it and reports the connection as open.
  return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

class ContentServerLimits : public ::testing::Test {
 protected:
  // The tests call this themselves instead of SetUp, since each needs its own limits.
  void start(ConnectionLimits limits) {
    writeFile(dir_ / "config.json", "{}");
    auto root = ContentRoot::open(dir_.path());
    ASSERT_TRUE(root);
    ServerConfig config;
    config.port = 0;
    config.log = [](std::string_view) {};
    config.limits = limits;
    server_ = std::make_unique<ContentServer>(std::move(*root), config);
    ASSERT_TRUE(server_->start());
  }
  ~ContentServerLimits() override {
    server_.reset();  // stopping ends the open connections at once, deadline or not
    for (int fd : slow_) ::close(fd);
  }

  mb::testing::TempDir dir_;
  std::unique_ptr<ContentServer> server_;
  std::vector<int> slow_;
};

// How many of fds the server has closed, waiting up to `wait` for there to be `expected`.
int closedCount(const std::vector<int>& fds, int expected, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  int closed = 0;
  do {
    // An empty duration makes every check immediate, so one pass over the sockets does not block.
    // All are counted afresh each time, which works because a closed connection keeps reporting
    // that it is closed.
    closed = int(std::count_if(fds.begin(), fds.end(), [](int fd) { return closedByServer(fd, {}); }));
    if (closed >= expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < until);
  return closed;
}

// Twenty clients that send one byte of their request and no more, against a cap of eight. Their deadline
// is far off, so only making room can let the normal client in: slow ones give way, one per newcomer.
TEST_F(ContentServerLimits, SlowClientsGiveWayToANewOne) {
  constexpr int kCap = 8, kSlow = 20;
  start({.maxConnections = kCap, .requestTimeout = std::chrono::seconds(60)});
  for (int i = 0; i < kSlow; ++i) {
    const int fd = connectTo(server_->port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, "G", 1, 0), 1);
    slow_.push_back(fd);
    // Past the cap, each newcomer shuts one: wait for it, so the next one finds the table full again.
    if (i >= kCap) {
      // With a cap of 8, the client at i = 8 should push out one and the one at i = 19 the
      // twelfth.
      ASSERT_EQ(closedCount(slow_, i - kCap + 1, std::chrono::seconds(5)), i - kCap + 1);
    }
  }
  httplib::Client client("127.0.0.1", server_->port());
  // Far shorter than the 60-second deadline, so the request cannot succeed by waiting until a slow
  // client times out.
  client.set_read_timeout(10, 0);
  auto res = client.Get("/config.json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "{}");
  // The normal client took the place of one more; the other seven wait on.
  EXPECT_EQ(closedCount(slow_, kSlow - kCap + 1, std::chrono::seconds(5)), kSlow - kCap + 1);
}

// A client that keeps sending, a byte every 20 ms, but never finishes its request head: every single
// read is quick, yet the request as a whole has its deadline.
TEST_F(ContentServerLimits, ARequestDrippedSlowlyIsCutOffAtItsDeadline) {
  // The head is 1047 bytes, so at 20 ms each it would take about 21 seconds to send. A deadline of
  // 300 ms should cut it after some fifteen bytes.
  start({.maxConnections = 4, .requestTimeout = std::chrono::milliseconds(300)});
  const int fd = connectTo(server_->port());
  ASSERT_GE(fd, 0);
  slow_.push_back(fd);
  const std::string head = "GET /config.json HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(1000, 'a');
  bool cut = false;
  for (size_t sent = 0; sent < head.size() && !cut; ++sent) {
    // MSG_NOSIGNAL turns a send on a closed connection into an error; otherwise SIGPIPE would end
    // the whole test program. closedByServer also sets the pace, as it waits up to 20 ms for the
    // server to act.
    cut = ::send(fd, &head[sent], 1, MSG_NOSIGNAL) != 1 || closedByServer(fd, std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(cut) << "the server waited for the whole dripped head (20 s)";
}

// A local authority and a certificate it signs for 127.0.0.1, made as scripts/run makes them.
fs::path makeLocalCertificates(const fs::path& dir) {
  // The quotes keep paths with spaces together as single arguments for the shell.
  const std::string command =
      "'" + (mb::testing::sourceDir() / "tools" / "make-local-certs").string() + "' '" + dir.string() + "'";
  // ADD_FAILURE marks the test as failed but goes on, as a function returning a value cannot use
  // ASSERT.
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "tools/make-local-certs failed";
  return dir;
}

class ContentServerTls : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir_ / "root" / "sounds" / "boing.mp3", kSound);
    makeLocalCertificates(dir_ / "local");
    auto root = ContentRoot::open(dir_ / "root");
    ASSERT_TRUE(root);
    ServerConfig config;
    config.port = 0;
    config.log = [](std::string_view) {};
    // The server gets its certificate and key; the authority's ca.pem is left for the clients.
    config.tls = TlsFiles{(dir_ / "local" / "server.pem").string(), (dir_ / "local" / "server-key.pem").string()};
    server_ = std::make_unique<ContentServer>(std::move(*root), config);
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
  }
  // Connects with verification on, against the authority given, so the same server can be tried
  // with a right and a wrong one. Asking for ten bytes shows that ranges work over TLS as well.
  httplib::Result getTrusting(const fs::path& authority) {
    httplib::SSLClient client("127.0.0.1", server_->port());
    client.set_ca_cert_path(authority.c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10, 0);
    return client.Get("/sounds/boing.mp3", {{"Range", "bytes=0-9"}});
  }

  mb::testing::TempDir dir_;
  std::unique_ptr<ContentServer> server_;
};

TEST_F(ContentServerTls, ServesAClientThatTrustsTheLocalAuthority) {
  auto res = getTrusting(dir_ / "local" / "ca.pem");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 206);
  EXPECT_EQ(res->body, kSound.substr(0, 10));
}

TEST_F(ContentServerTls, IsRefusedByAClientThatTrustsAnotherAuthority) {
  // A second run of the tool in another folder makes an authority that did not sign the server's
  // certificate.
  makeLocalCertificates(dir_ / "other");
  auto res = getTrusting(dir_ / "other" / "ca.pem");
  ASSERT_FALSE(res);
  // The exact error matters: a server that was not running would also give no result, but with a
  // different error.
  EXPECT_EQ(res.error(), httplib::Error::SSLServerVerification);
}

TEST(ContentServerTlsSetUp, AMissingCertificateFailsTheStart) {
  mb::testing::TempDir dir;
  auto root = ContentRoot::open(dir.path());
  ASSERT_TRUE(root);
  ServerConfig config;
  config.port = 0;
  config.tls = TlsFiles{(dir / "none.pem").string(), (dir / "none-key.pem").string()};
  ContentServer server(std::move(*root), config);
  std::string error;
  // The constructor takes the paths as they are, and start() is what reports the missing file, by
  // returning false and naming it in the error.
  EXPECT_FALSE(server.start(&error));
  EXPECT_NE(error.find("none.pem"), std::string::npos) << error;
}

class EscapingPath : public ContentServerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscapingPath, IsRefused) {
  auto res = client_->Get(GetParam());
  ASSERT_TRUE(res) << GetParam();
  // Either status will do, since paths are turned down for different reasons. What counts is the
  // next check, that the secret's text is not in the body.
  EXPECT_TRUE(res->status == 403 || res->status == 404) << GetParam() << " gave " << res->status;
  EXPECT_EQ(res->body.find(kSecret), std::string::npos) << GetParam();
}

// The secret lies beside the root, so one step up from it would reach the file. The encoded forms
// stand for the same characters: %2e is a dot, %2f a slash and %5c a backslash, so a check made
// before decoding would miss them. link_out.mp3 has a harmless path, but is a link to the secret.
INSTANTIATE_TEST_SUITE_P(Paths, EscapingPath,
                         ::testing::Values("/../secret.txt", "/sounds/../../secret.txt", "/%2e%2e/secret.txt",
                                           "/sounds/%2e%2e/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                                           "/sounds/..%2f..%2fsecret.txt", "//secret.txt",
                                           "/sounds/link_out.mp3", "/%5c..%5csecret.txt"));

TEST_F(ContentServerTest, StopEndsServing) {
  server_->stop();
  // The client gives an empty result when it gets no answer at all, unlike a 404, which would
  // count as a result.
  EXPECT_FALSE(client_->Get("/config.json"));
}

// The built program: "--port 0" prints where it listens, serves, and ends on SIGTERM.
TEST(ContentServerBinary, ListensOnAFreePortAndStopsOnSigterm) {
  mb::testing::TempDir dir;
  writeFile(dir / "config.json", R"({"isShowAds": true})");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child's standard output becomes the pipe. Both original ends are then closed, as the
    // duplicate is the one it needs.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::string root = dir.path().string();
    // execl reads arguments up to a null pointer, and the cast makes sure that a full pointer is
    // passed through the variable argument list.
    execl(MEMEBOARD_CONTENT_SERVER_BINARY, MEMEBOARD_CONTENT_SERVER_BINARY, "--root", root.c_str(), "--port", "0",
          static_cast<char*>(nullptr));
    // Reached if the program could not be started. _exit leaves at once, without running the exit
    // handlers or flushing the buffers copied from the test program.
    _exit(127);
  }
  // The parent must drop its own write end, or fgets would wait forever if the child died without
  // printing: a pipe ends once all its writers are closed.
  close(out[1]);
  FILE* child_out = fdopen(out[0], "r");
  char line[128] = {};
  // This blocks until the child prints its first line, so no sleep is needed before connecting.
  ASSERT_NE(fgets(line, sizeof line, child_out), nullptr);
  int port = 0;
  EXPECT_EQ(sscanf(line, "listening on 127.0.0.1:%d", &port), 1) << line;

  httplib::Client client("127.0.0.1", port);
  auto res = client.Get("/config.json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, R"({"isShowAds": true})");

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A process killed by SIGTERM's default action does not count as exited, so this passes if the
  // program handled the signal and ended by itself, with code 0.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Closed after the child has ended: a write to a pipe that nobody reads would raise SIGPIPE in
  // it and could spoil the exit status.
  fclose(child_out);
}

}  // namespace
}  // namespace mb::content
