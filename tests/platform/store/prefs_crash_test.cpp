// Kills a writer process at random moments and checks what the next open finds.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/store/log.h"
#include "platform/store/prefs.h"
#include "support/testing.h"

namespace mb::store {
namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 300;

std::string textOf(int generation) { return "generation " + std::to_string(generation); }

// Generation g writes every key with g, and keeps "odd" only in odd generations; after each save it
// tells the parent through the pipe. Runs until killed.
[[noreturn]] void writeGenerations(const fs::path& path, int ackFd) {
  Prefs store = Prefs::open(path);
  for (int generation = 1;; ++generation) {
    store.setInt("generation", generation);
    for (int i = 0; i < kKeys; ++i) {
      store.setInt("int" + std::to_string(i), generation);
      store.setString("text" + std::to_string(i), textOf(generation));
    }
    store.setFloat("half", static_cast<float>(generation) * 0.5f);
    if (generation % 2 == 1) {
      store.setInt("odd", generation);
    } else {
      store.deleteKey("odd");
    }
    if (!store.save()) ::_exit(2);
    char ack = 1;
    if (::write(ackFd, &ack, 1) != 1) ::_exit(3);
  }
}

void expectOneGeneration(const Prefs& store, int atLeast) {
  int generation = store.getInt("generation", -1);
  ASSERT_GE(generation, atLeast);
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_EQ(store.getInt("int" + std::to_string(i), -1), generation) << "key " << i;
    ASSERT_EQ(store.getString("text" + std::to_string(i)), textOf(generation)) << "key " << i;
  }
  EXPECT_EQ(store.getFloat("half"), static_cast<float>(generation) * 0.5f);
  EXPECT_EQ(store.hasKey("odd"), generation % 2 == 1);
}

TEST(PrefsCrash, KillDuringSavesLeavesOneCompleteGeneration) {
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::TempDir dir;
    fs::path path = dir / "prefs.db";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      writeGenerations(path, pipeFds[1]);
    }
    ::close(pipeFds[1]);

    int acknowledged = 0;
    int wanted = std::uniform_int_distribution<int>(1, 6)(random);
    char ack;
    while (acknowledged < wanted && ::read(pipeFds[0], &ack, 1) == 1) ++acknowledged;
    // Not a wait for an outcome: it only moves the kill to a random point of a write or a save.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    ASSERT_EQ(acknowledged, wanted);

    std::size_t mark = log::lineCount();
    Prefs reopened = Prefs::open(path);
    EXPECT_TRUE(log::linesSince(mark).empty()) << log::linesSince(mark).front();
    expectOneGeneration(reopened, acknowledged);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace mb::store
