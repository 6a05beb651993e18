// The built-in clips decode when first needed: the page shown has its clips decoded on the resources'
// worker, a tap decodes what is not there yet (or waits for the worker's decode of it), and the decoded
// clips stay within the cache's bound.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "core/services.h"
#include "platform/audio/decode.h"
#include "platform/audio/system.h"
#include "playback/audio_source.h"
#include "playback/clip_loader.h"
#include "playback/sound_world.h"
#include "soundboard/grid_world.h"
#include "storage/save_sound_optimize.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

constexpr int kMemes = 4 * scenes::kMemePerPage;  // the four open pages

// Clip i lasts 0.2 + i / 100 seconds, so each clip of the catalogue has a length of its own.
double lengthOf(int i) { return 0.2 + i / 100.0; }

class LazyClipsTest : public ::testing::Test {
 protected:
  LazyClipsTest() {
    fs::create_directories(root_ / "Sound");
    for (int i = 0; i < kMemes; ++i) {
      const std::string name = "meme_" + std::to_string(i);
      WavBuffer wav = SaveSoundOptimize::GetWav(*testing::testClip(name, lengthOf(i)), false);
      std::ofstream(root_ / ("Sound/" + name + ".wav"), std::ios::binary)
          .write(reinterpret_cast<const char*>(wav.buffer.data()), std::streamsize(wav.length));
    }
  }
  ~LazyClipsTest() override {
    world_.reset();
    resources_.stopWorker();  // before the recording loader's state goes
  }

  // The decoder records on which thread each clip decoded; a closed gate holds every decode until it opens.
  void useRecordingLoader() {
    resources_.setLoader<audio::Clip>(store::Kind::Clip, [this](const fs::path& file) {
      {
        std::lock_guard lock(mutex_);
        decodedOn_[file.stem().string()].push_back(std::this_thread::get_id());
      }
      if (gated_) gate_.wait();
      return std::const_pointer_cast<audio::Clip>(audio::loadClipFile(file.string()).clip);
    });
  }
  void show() {
    world_.emplace(dir_, kMemes, engine::LocalDateTime{2026, 3, 2, 12, 0, 0}, &resources_);
    world_->engine.addSystem(engine::Phase::FrameStart,
                             [this](engine::Engine& e) { audio_.pump(e.time().unscaledDeltaTime); });
    world_->grid->OnInitMeme();
    world_->run.frames(1);  // the tiles take their sources
  }
  // The meme tile of a sound on the page shown (the page also holds two don't-touch tiles).
  SoundButton* tileOf(const std::string& audioPath) {
    for (auto* t : world_->tiles())
      if (auto* sound = t->get<SoundButton>(); sound && sound->_audioPath == audioPath) return sound;
    return nullptr;
  }
  SoundButton& firstMemeTile() {
    for (auto* t : world_->tiles())
      if (auto* sound = t->get<SoundButton>(); sound && !sound->_audioPath.empty()) return *sound;
    throw std::logic_error("no meme tile");
  }
  std::map<std::string, std::vector<std::thread::id>> decodes() {
    std::lock_guard lock(mutex_);
    return decodedOn_;
  }
  void untilADecodeBegan() {
    while (decodes().empty()) std::this_thread::yield();
  }
  size_t cachedClips() {
    size_t n = 0;
    for (int i = 0; i < kMemes; ++i) n += resources_.isCached<audio::Clip>("Sound/meme_" + std::to_string(i));
    return n;
  }

  testing::SoundFolders folders_;
  testing::TempDir dir_;
  testing::TempDir root_;
  store::Resources resources_{root_.path()};  // the built-in folder of these tests, installed below
  audio::System audio_{testing::nullDevice()};
  core::ServiceScope services_{{.audio = &audio_, .resources = &resources_}};
  std::optional<testing::GridWorld> world_;
  std::mutex mutex_;
  std::map<std::string, std::vector<std::thread::id>> decodedOn_;
  bool gated_ = false;
  std::promise<void> open_;
  std::shared_future<void> gate_ = open_.get_future().share();
};

TEST_F(LazyClipsTest, TheCatalogueLoadsWithoutDecodingAnyClip) {
  fs::create_directories(root_ / "Sound");
  std::ofstream(root_ / "memeData_online.json") << R"({"version": 1, "elements": [
      {"audioPath": "Sound/meme_0"}, {"audioPath": "Sound/meme_1"}, {"audioPath": "Sound/missing"}]})";
  useRecordingLoader();
  engine::Engine engine;
  MemeManagerData::Instance().jsonPath = dir_ / "memeData.json";
  std::shared_ptr<MemeList> memes = MemeManagerData::Instance().LoadDataFromResources();
  ASSERT_EQ(memes->size(), 3u);
  EXPECT_TRUE((*memes)[0].clip);
  EXPECT_TRUE((*memes)[1].clip);
  EXPECT_FALSE((*memes)[2].clip) << "no file, no handle";
  resources_.waitForPrefetches();
  EXPECT_TRUE(decodes().empty());
  EXPECT_EQ(cachedClips(), 0u);
}

TEST_F(LazyClipsTest, ThePageShownDecodesOnTheWorkerAndATapRightAwayPlaysItsOwnClip) {
  useRecordingLoader();
  show();
  SoundButton& first = firstMemeTile();
  const int meme = std::stoi(first._audioPath.substr(std::string("Sound/meme_").size()));
  first.StartSound();  // before the worker may have reached it
  ASSERT_TRUE(first._musicSource->isPlaying());
  ASSERT_NE(first._musicSource->clip(), nullptr);
  EXPECT_EQ(first._musicSource->clip()->name(), "meme_" + std::to_string(meme));
  EXPECT_NEAR(first._musicSource->clip()->length(), lengthOf(meme), 1e-3) << "the ring's length";

  resources_.waitForPrefetches();
  EXPECT_EQ(cachedClips(), size_t(2 * scenes::kMemePerPage)) << "every meme of pages 1 and 2";
  const auto decoded = decodes();
  EXPECT_EQ(decoded.size(), size_t(2 * scenes::kMemePerPage));
  for (int page3 = 2 * scenes::kMemePerPage; page3 < 3 * scenes::kMemePerPage; ++page3)
    EXPECT_FALSE(decoded.count("meme_" + std::to_string(page3))) << page3;
  for (const auto& [name, threads] : decoded) {
    SCOPED_TRACE(name);
    EXPECT_EQ(threads.size(), 1u) << "one decode each";
    if (name != "meme_" + std::to_string(meme)) {
      EXPECT_NE(threads.front(), std::this_thread::get_id()) << "decoded ahead of taps, on the worker";
    }
  }
}

// The next page's clips decode while the page before it shows, so a press right after paging on plays a
// clip the worker decoded.
TEST_F(LazyClipsTest, APressRightAfterPagingOnPlaysAClipDecodedAhead) {
  useRecordingLoader();
  show();
  resources_.waitForPrefetches();
  world_->grid->NextPage();
  world_->run.frames(1);
  SoundButton& first = firstMemeTile();
  first.StartSound();
  ASSERT_TRUE(first._musicSource->isPlaying());
  const std::string name = first._audioPath.substr(std::string("Sound/").size());
  EXPECT_EQ(first._musicSource->clip()->name(), name);
  const auto threads = decodes().at(name);
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(threads.front(), std::this_thread::get_id()) << "decoded on the worker while page 1 showed";
}

TEST_F(LazyClipsTest, ATapWhileTheWorkerDecodesThatClipWaitsForItAndPlaysOnce) {
  useRecordingLoader();
  gated_ = true;
  show();
  untilADecodeBegan();
  const std::string decoding = "Sound/" + decodes().begin()->first;
  SoundButton* pressed = tileOf(decoding);
  ASSERT_NE(pressed, nullptr);
  std::thread opener([this] {  // opens the gate once the tap waits at it
    while (resources_.waitingLoads() == 0) std::this_thread::yield();
    open_.set_value();
  });
  pressed->StartSound();
  opener.join();
  resources_.waitForPrefetches();
  world_->run.frames(1);
  EXPECT_TRUE(pressed->_musicSource->isPlaying());
  EXPECT_EQ("Sound/" + pressed->_musicSource->clip()->name(), decoding);
  EXPECT_EQ(decodes().at(decoding.substr(6)).size(), 1u) << "the tap took the worker's decode";
  EXPECT_EQ(audio_.busyVoices(), 1);
}

TEST_F(LazyClipsTest, PagingThroughEveryPageStaysWithinTheBoundAndAPlayingClipKeepsSounding) {
  useRecordingLoader();
  const std::string last = "Sound/meme_" + std::to_string(kMemes - 1) + ".wav";
  const size_t bound = 4 * audio::loadClipFile((root_ / last).string()).clip->memoryBytes();  // under a page's worth
  resources_.setBound<audio::Clip>(bound, [](const audio::Clip& c) { return c.memoryBytes(); });
  show();
  // A loop that plays on across the pages, as the player's own source does.
  AudioSource& looping = world_->engine.create("Looping").add<AudioSource>();
  world_->run.frames(1);
  looping.setClip(world_->memes()[0].clip.get());
  looping.setLoop(true);
  looping.play();
  const std::weak_ptr<const audio::Clip> held = looping.clip();

  for (int page = 1; page <= kMemes / scenes::kMemePerPage; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    resources_.waitForPrefetches();
    world_->run.frames(1);
    EXPECT_LE(resources_.cachedBytes<audio::Clip>(), bound);
    EXPECT_GE(cachedClips(), 4u);
    firstMemeTile().StartSound();
    EXPECT_TRUE(firstMemeTile()._musicSource->isPlaying());
    world_->grid->NextPage();
  }
  EXPECT_FALSE(resources_.isCached<audio::Clip>("Sound/meme_0")) << "it left the cache";
  ASSERT_FALSE(held.expired());
  world_->run.seconds(2);
  EXPECT_TRUE(looping.isPlaying()) << "its voice still holds the clip";
  EXPECT_EQ(looping.clip()->name(), "meme_0");
}

TEST_F(LazyClipsTest, AClipThatCannotBeDecodedLogsItsLineAndTheTapPlaysNothing) {
  std::ofstream(root_ / "Sound/meme_0.wav", std::ios::binary | std::ios::trunc) << "RIFF but nothing more";
  RegisterClipLoader(resources_, audio_.rate(), 1 << 20);
  show();
  resources_.waitForPrefetches();
  SoundButton* broken = tileOf("Sound/meme_0");
  ASSERT_NE(broken, nullptr);
  broken->StartSound();
  world_->run.frames(2);
  EXPECT_FALSE(broken->_musicSource->isPlaying());
  EXPECT_EQ(audio_.busyVoices(), 0);
  size_t decodeLines = 0;
  for (const std::string& line : folders_.logLines())
    if (line.rfind("[error] cannot load sound " + (root_ / "Sound/meme_0.wav").string() + ": ", 0) == 0) ++decodeLines;
  EXPECT_GE(decodeLines, 1u);
  EXPECT_TRUE(folders_.logged("Không thể tải hoặc phát audio")) << "then the fetch of the path fails, as before";
  EXPECT_TRUE(resources_.isCached<audio::Clip>("Sound/meme_1")) << "the others decoded";
}

}  // namespace
}  // namespace mb
