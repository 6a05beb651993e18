// The content server over real HTTP on loopback: in-process on port 0, and the built binary once.

#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "content_server.h"
#include "support/testing.h"

namespace mb::content {
namespace {

namespace fs = std::filesystem;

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
    changed_.notify_all();
  }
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
    config.port = 0;
    config.log = [this](std::string_view line) { log_.add(line); };
    server_ = std::make_unique<ContentServer>(std::move(*root), config);
    ASSERT_TRUE(server_->start());
    ASSERT_GT(server_->port(), 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }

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
  EXPECT_TRUE(log_.waitFor("GET /sounds/missing.mp3 404 " + std::to_string(res->body.size())));
}

TEST_F(ContentServerTest, HeadGivesTheLengthWithoutABody) {
  auto res = client_->Head("/sounds/boing.mp3");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(kSound.size()));
  EXPECT_TRUE(res->body.empty());
  EXPECT_TRUE(log_.waitFor("HEAD /sounds/boing.mp3 200 0"));
}

class EscapingPath : public ContentServerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscapingPath, IsRefused) {
  auto res = client_->Get(GetParam());
  ASSERT_TRUE(res) << GetParam();
  EXPECT_TRUE(res->status == 403 || res->status == 404) << GetParam() << " gave " << res->status;
  EXPECT_EQ(res->body.find(kSecret), std::string::npos) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Paths, EscapingPath,
                         ::testing::Values("/../secret.txt", "/sounds/../../secret.txt", "/%2e%2e/secret.txt",
                                           "/sounds/%2e%2e/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                                           "/sounds/..%2f..%2fsecret.txt", "//secret.txt",
                                           "/sounds/link_out.mp3", "/%5c..%5csecret.txt"));

TEST_F(ContentServerTest, StopEndsServing) {
  server_->stop();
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
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::string root = dir.path().string();
    execl(MEMEBOARD_CONTENT_SERVER_BINARY, MEMEBOARD_CONTENT_SERVER_BINARY, "--root", root.c_str(), "--port", "0",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* child_out = fdopen(out[0], "r");
  char line[128] = {};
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
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fclose(child_out);
}

}  // namespace
}  // namespace mb::content
