/*
 * Checks that an MP3 fetched over HTTP becomes an audio clip, or an error and no clip. A local
 * server hands out tones made once for the suite, whole or cut short. The client fetches and
 * decodes away from the test thread and posts the completion to FakeMainQueue, so done callbacks
 * run only when the test drains that queue. completeOne does the waiting and draining for a single
 * request.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>
#include <fstream>
#include <iterator>

#include "platform/net/fake_main_queue.h"
#include "platform/net/http_client.h"
#include "support/http_server.h"
#include "support/testing.h"

namespace mb::net {
namespace {

using ::testing::HasSubstr;
using mb::testing::completeOne;
using mb::testing::FakeMainQueue;
using mb::testing::HttpServer;
using mb::testing::TempDir;

// A 0.5 s mono 44.1 kHz sine tone, made by sox and encoded by lame; `lameOptions` "-t" leaves out the
// Info tag that states the length.
std::string makeToneMp3(const TempDir& dir, const std::string& lameOptions = "") {
  const std::string wav = (dir / "tone.wav").string();
  const std::string mp3 = (dir / "tone.mp3").string();
  const std::string command = "sox -n -r 44100 -c 1 -b 16 '" + wav + "' synth 0.5 sine 440 && lame --quiet " +
                              lameOptions + " '" + wav + "' '" + mp3 + "'";
  // An empty string stands for a failed tool; tests that need the tone assert that it is not
  // empty.
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(mp3, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AudioClipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The temporary directory lives until the call returns, by which time the bytes have been read
    // into memory.
    toneMp3_ = makeToneMp3(TempDir());
    untaggedMp3_ = makeToneMp3(TempDir(), "-t");
  }

  // Empty if no completion was queued in time, so tests assert the optional before they read it.
  std::optional<AudioClipResult> fetchClip(const std::string& path) {
    return completeOne<AudioClipResult>(main_, [&](auto done) { client_.getAudioClip(server_.url(path), done); });
  }

  // Static because the suite set-up is static and the tones are made only once; handlers can read
  // them without capturing the fixture.
  static inline std::string toneMp3_;
  static inline std::string untaggedMp3_;
  // Atomic because the server's threads count while the test thread reads. Declared before the
  // server, so it outlives the handlers that use it.
  std::atomic<int> toneRequests_{0};
  HttpServer server_{[this](httplib::Server& s) {
    s.Get("/sounds/tone.mp3", [this](const httplib::Request&, httplib::Response& res) {
      ++toneRequests_;
      res.set_content(toneMp3_, "audio/mpeg");
    });
    // A cut-off body the server itself announces as complete.
    s.Get("/sounds/short.mp3", [](const httplib::Request&, httplib::Response& res) {
      // The announced length matches the cut body, so the transfer itself succeeds and only the
      // decoding step can notice that sound is missing.
      res.set_content(toneMp3_.substr(0, toneMp3_.size() / 3), "audio/mpeg");
    });
    s.Get("/sounds/untagged.mp3", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(untaggedMp3_, "audio/mpeg");
    });
    // The same without the Info tag, so no header says how long it should be.
    s.Get("/sounds/short-untagged.mp3", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(untaggedMp3_.substr(0, untaggedMp3_.size() - 100), "audio/mpeg");  // inside a frame
    });
    s.Get("/sounds/garbage.mp3", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("this is a web page, not a sound", "audio/mpeg");
    });
  }};
  FakeMainQueue main_;
  // Declared after the queue, so it is destroyed first and cannot post into a queue that is
  // already gone.
  HttpClient client_{main_.poster()};
};

TEST_F(AudioClipTest, ValidMp3BecomesAClipNamedAfterTheFile) {
  ASSERT_FALSE(toneMp3_.empty()) << "sox and lame could not make the test tone";
  auto result = fetchClip("/sounds/tone.mp3");
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->ok()) << result->error;
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->clip->name(), "tone");
  EXPECT_EQ(result->clip->channels(), 1);
  EXPECT_EQ(result->clip->frequency(), 44100);
  EXPECT_EQ(result->clip->samples(), 22050u);  // 0.5 s: the decoder drops lame's delay and padding
}

TEST_F(AudioClipTest, ClipComesAtTheConfiguredRate) {
  ASSERT_FALSE(toneMp3_.empty()) << "sox and lame could not make the test tone";
  // The rate is fixed when a client is made, so this test needs a client of its own.
  HttpConfig config;
  config.clipRate = 48000;
  HttpClient client(main_.poster(), config);
  auto result = completeOne<AudioClipResult>(
      main_, [&](auto done) { client.getAudioClip(server_.url("/sounds/tone.mp3"), done); });
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->ok()) << result->error;
  EXPECT_EQ(result->clip->frequency(), 48000);
  // Half a second at 48000 Hz is 24000 samples; the margin of 2 allows for rounding when the tone
  // is resampled from 44100 Hz.
  EXPECT_NEAR(double(result->clip->samples()), 24000.0, 2.0);
}

TEST_F(AudioClipTest, GarbageBodyGivesADecodeErrorAndNoClip) {
  auto result = fetchClip("/sounds/garbage.mp3");
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok());
  // The transfer went well, so the status stays 200 while ok is false: a caller must not judge by
  // the status alone.
  EXPECT_EQ(result->status, 200);
  EXPECT_THAT(result->error, HasSubstr("MP3 decode failed"));
  EXPECT_EQ(result->clip, nullptr);
}

TEST_F(AudioClipTest, ACutBodyIsNoClip) {
  auto result = fetchClip("/sounds/short.mp3");
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok());
  // Here the Info tag still states the full length, so the body is found to end before it.
  EXPECT_THAT(result->error, HasSubstr("ends after"));
}

TEST_F(AudioClipTest, ACutBodyWithoutAnInfoTagIsNoClipEither) {
  ASSERT_FALSE(untaggedMp3_.empty()) << "sox and lame could not make the test tone";
  // The whole file is fetched first to show that a missing tag alone is no error; otherwise the
  // failure of the cut one would prove nothing.
  auto whole = fetchClip("/sounds/untagged.mp3");
  ASSERT_TRUE(whole);
  EXPECT_TRUE(whole->ok()) << whole->error;
  auto cut = fetchClip("/sounds/short-untagged.mp3");
  ASSERT_TRUE(cut);
  EXPECT_FALSE(cut->ok());
  // With no stated length to compare against, the sign of a cut is that the last frame is
  // incomplete.
  EXPECT_THAT(cut->error, HasSubstr("cut off"));
}

TEST_F(AudioClipTest, RequestsForOneAddressShareOneTransferAndAllAreAnswered) {
  ASSERT_FALSE(toneMp3_.empty());
  std::vector<audio::ClipPtr> clips;
  std::atomic<int> steps{0};
  // Runs on the test thread during drain, so a plain vector will do. The step runs on a worker and
  // needs the atomic counter.
  auto done = [&](AudioClipResult r) { clips.push_back(r.clip); };
  auto step = [&](const AudioClipResult&) { ++steps; };
  // Nothing is drained between the calls, so no request has been answered yet and the later two
  // can join the first.
  for (int i = 0; i < 3; ++i) client_.getAudioClip(server_.url("/sounds/tone.mp3"), done, step);
  ASSERT_TRUE(main_.waitForQueued(1));
  // One queued completion answers all three callers, which receive the same clip pointer.
  EXPECT_EQ(main_.drain(), 1u);
  ASSERT_EQ(clips.size(), 3u);
  for (const auto& clip : clips) EXPECT_TRUE(clip && clip == clips[0]);
  EXPECT_EQ(toneRequests_.load(), 1);
  // The step belongs to the transfer, not to the request, so it runs once for three callers.
  EXPECT_EQ(steps.load(), 1);
  // Once answered, the next request fetches again.
  auto again = fetchClip("/sounds/tone.mp3");
  ASSERT_TRUE(again && again->ok());
  EXPECT_EQ(toneRequests_.load(), 2);
}

TEST_F(AudioClipTest, TheWorkerStepRunsOffTheMainThreadOnlyForAClip) {
  // Written by the step on the worker and read only after the drain. The step runs before the
  // completion is queued, and the queue's mutex orders the two threads, so no atomic is needed.
  std::thread::id stepThread;
  int steps = 0;
  auto step = [&](const AudioClipResult& r) {
    stepThread = std::this_thread::get_id();
    EXPECT_TRUE(r.ok());
    ++steps;
  };
  auto ok = completeOne<AudioClipResult>(main_, [&](auto done) {
    client_.getAudioClip(server_.url("/sounds/tone.mp3"), done, step);
  });
  ASSERT_TRUE(ok && ok->ok());
  EXPECT_EQ(steps, 1);
  EXPECT_NE(stepThread, std::this_thread::get_id());
  auto bad = completeOne<AudioClipResult>(main_, [&](auto done) {
    client_.getAudioClip(server_.url("/sounds/garbage.mp3"), done, step);
  });
  ASSERT_TRUE(bad);
  EXPECT_FALSE(bad->ok());
  // Still 1 from the first request: a body that fails to decode never reaches the step.
  EXPECT_EQ(steps, 1);
}

TEST_F(AudioClipTest, HttpErrorGivesNoClip) {
  auto result = fetchClip("/sounds/missing.mp3");
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok());
  EXPECT_EQ(result->status, 404);
  // The error names the HTTP status, not a decode failure, although the body is no MP3 either.
  EXPECT_EQ(result->error, "HTTP 404");
  EXPECT_EQ(result->clip, nullptr);
}

TEST(ClipNameFromUrl, IsTheLastSegmentWithoutExtension) {
  struct Case {
    const char* url;
    const char* name;
  };
  // Query and fragment are dropped first. Only the last dot of the last segment starts the
  // extension, so cat.meow.mp3 gives cat.meow and dots in a folder name do not matter. A trailing
  // slash leaves an empty name.
  const Case cases[] = {
      {"https://cdn.example.com/sounds/cat_meow.mp3", "cat_meow"},
      {"https://cdn.example.com/sounds/cat_meow.mp3?v=2#t", "cat_meow"},
      {"https://cdn.example.com/a.b/cat.meow.mp3", "cat.meow"},
      {"https://cdn.example.com/sounds/cat_meow", "cat_meow"},
      {"cat_meow.mp3", "cat_meow"},
      {"https://cdn.example.com/sounds/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clipNameFromUrl(c.url), c.name) << c.url;
}

}  // namespace
}  // namespace mb::net
