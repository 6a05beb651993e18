/*
 * Follows a meme's address from a press or a player call to a playing sound, against an HTTP
 * server on the loopback. The placeholder in the address is replaced by RemoteConfig::urldownload,
 * and the cache file named after the last segment is tried first. If that fails the MP3 is
 * downloaded, stored as a WAV and handed on. Downloads finish while the world runs frames, hence
 * runUntil, whereas a cache hit is complete when the call returns. The fixture's server records
 * the paths it is asked for, which is how a test tells a cached play from a download. The content
 * base is static, so it must be set before a fetch and cleared when a test ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

#include "menus/popup_notification.h"
#include "menus/popup_screen.h"
#include "platform/audio/decode.h"
#include "platform/net/reachability.h"
#include "platform/store/files.h"
#include "playback/game_manage.h"
#include "playback/sound_button.h"
#include "playback/sound_fetch.h"
#include "playback/sound_world.h"
#include "services/remote_config.h"
#include "support/http_server.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which SetUp
// checks for.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The slash after the placeholder goes with it, so the base has to end in one. An address without
// the placeholder is left as it is, and an empty address stays empty whatever the base.
TEST(FormFetchAddress, ReplacesThePlaceholderWhereverItStands) {
  const std::string base = "http://127.0.0.1:8787/sounds/";
  EXPECT_EQ(FormFetchAddress("urldownload/cat_meow", base), base + "cat_meow");
  // Text in front of the placeholder is kept, so the result carries two schemes.
  EXPECT_EQ(FormFetchAddress("https://urldownload/cat_meow", base), "https://" + base + "cat_meow");
  EXPECT_EQ(FormFetchAddress("urldownload/a/urldownload/b", base), base + "a/" + base + "b");
  EXPECT_EQ(FormFetchAddress("https://cdn.example/x", base), "https://cdn.example/x");
  // An empty base leaves a bare name with no host, which the fetch tests below expect to fail with
  // the notice.
  EXPECT_EQ(FormFetchAddress("urldownload/cat_meow", ""), "cat_meow");
  EXPECT_EQ(FormFetchAddress("", ""), "");
  EXPECT_EQ(FormFetchAddress("", base), "");
}

TEST(CacheNames, LastSegmentUnderSoundInTheAppDataFolder) {
  testing::SoundFolders env;
  EXPECT_EQ(CacheRelativeName("http://h/sounds/cat_meow"), "Sound/cat_meow");
  EXPECT_EQ(CacheRelativeName("cat_meow"), "Sound/cat_meow");
  EXPECT_EQ(CachePath("http://h/a/cat_meow"), (env.dataDir() / "Sound" / "cat_meow.wav").string());
  // Host and folders play no part in the name, so two addresses with the same last segment share
  // one cache file.
  EXPECT_EQ(CachePath("http://other/b/cat_meow"), CachePath("http://h/a/cat_meow"));
}

// A loopback content server with one good sound, one body that is no MP3 and nothing else (404), the notice
// popup of the hub, and the two notice texts.
class SoundFetchTest : public ::testing::Test {
 protected:
  // The MP3 is read before the server starts, because the handler serves it from the server's own
  // thread and it is not changed after that.
  void SetUp() override {
    toneMp3_ = readFile(testing::sourceDir() / "tests/fixtures/audio/tone440_mono22k.mp3");
    ASSERT_FALSE(toneMp3_.empty());
    server_ = std::make_unique<testing::HttpServer>([this](httplib::Server& s) {
      s.set_keep_alive_max_count(1);  // so stopping the server never waits for an idle connection
      s.Get(R"(/sounds/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        {
          // Requests arrive on the server's threads while the test reads the list, so both sides
          // take the lock.
          std::lock_guard lock(mutex_);
          requested_.push_back(req.path);
        }
        // The fetch appends .mp3 to whatever address it has, so an address that already ends in
        // .mp3 asks for the doubled name. The garbage body is sent as a successful answer with an
        // audio type, so that nothing but decoding can fail.
        if (req.path == "/sounds/cat_meow.mp3" || req.path == "/sounds/cat_meow.mp3.mp3")
          res.set_content(toneMp3_, "audio/mpeg");
        else if (req.path == "/sounds/garbage.mp3")
          res.set_content("<html>this is no sound</html>", "audio/mpeg");
        else
          res.status = 404;
      });
    });
    // The address is known once the server has started. The trailing slash replaces the one that
    // goes with the placeholder.
    RemoteConfig::urldownload = server_->url("/sounds/");
    world_.loadNoticeTexts();
    makeHub();
  }
  // The static base would otherwise carry over into the next test.
  void TearDown() override { RemoteConfig::urldownload.clear(); }

  // The hub component is added first, since PopupScreen::Instance() is used further down to attach
  // the notice. The notice starts hidden, so seeing it active later means that a fetch raised it.
  void makeHub() {
    engine::SceneObject& hubObject = world_.engine().create("PopupScreen");
    hubObject.add<PopupScreen>();
    engine::SceneObject& notice = world_.engine().create("PopupNotification", &hubObject);
    popup_ = &notice.add<PopupNotification>();
    popup_->TitleTxt = &world_.engine().create("Title", &notice).add<ui::Label>();
    popup_->MessageTxt = &world_.engine().create("Message", &notice).add<ui::Label>();
    PopupScreen::Instance()->popupNotification = popup_;
    notice.setActive(false);
  }

  // The handle is empty, so the tile has no built-in clip and a press has to go by audioPath.
  SoundButton& makeTile(const std::string& audioPath) {
    engine::SceneObject& tile = world_.engine().create("Tile");
    tile.add<AudioSource>();
    SoundButton& button = tile.add<SoundButton>();
    world_.frames(1);
    button.OnInit({}, audioPath);
    return button;
  }

  bool noticeShown() const { return popup_->object().activeSelf(); }
  // Returns a copy made under the lock, so the caller can go through it while the server goes on
  // adding.
  std::vector<std::string> requested() {
    std::lock_guard lock(mutex_);
    return requested_;
  }
  // Adds one for each log line that holds the message right after a closing bracket. A test can
  // thus tell one download shared by two callers from two downloads.
  size_t loggedDownloads() const {
    size_t n = 0;
    for (const std::string& line : world_.logLines())
      n += line.find("] DownloadAudioByUrl: Sound/") != std::string::npos;
    return n;
  }

  testing::SoundWorld world_;
  GameManage& player_ = world_.engine().create("GameManage").add<GameManage>();
  std::string toneMp3_;
  std::mutex mutex_;
  std::vector<std::string> requested_;
  // Declared after the MP3, the mutex and the list, so it is destroyed before them and its handler
  // does not outlive the data it uses.
  std::unique_ptr<testing::HttpServer> server_;
  PopupNotification* popup_ = nullptr;
};

TEST_F(SoundFetchTest, UrlMemePlaysAfterTheFetchIsCachedAndPlaysOfflineNextTime) {
  SoundButton& tile = makeTile("urldownload/cat_meow");
  tile.StartSound();
  EXPECT_FALSE(tile._musicSource->isPlaying()) << "plays only once the fetch is done";
  ASSERT_TRUE(world_.runUntil([&] { return tile._musicSource->isPlaying(); }));
  EXPECT_THAT(requested(), ::testing::ElementsAre("/sounds/cat_meow.mp3"));
  EXPECT_TRUE(world_.logged("Đang phát audio: cat_meow"));
  EXPECT_TRUE(world_.logged("DownloadAudioByUrl: Sound/cat_meow"));

  const fs::path cached = world_.dataDir() / "Sound" / "cat_meow.wav";
  ASSERT_TRUE(fs::exists(cached));
  // The stored file must hold the very samples, channel count and frequency that decoding the
  // served MP3 gives, so a play from the cache sounds the same as the first one.
  audio::DecodeResult fromCache = audio::loadWavFile(cached.string());
  audio::DecodeResult fromServer = audio::decodeMp3(toneMp3_.data(), toneMp3_.size(), "cat_meow");
  ASSERT_TRUE(fromCache.ok() && fromServer.ok());
  EXPECT_EQ(fromCache.clip->samples(), fromServer.clip->samples());
  EXPECT_EQ(fromCache.clip->channels(), fromServer.clip->channels());
  EXPECT_EQ(fromCache.clip->frequency(), fromServer.clip->frequency());

  tile.StopSound();
  tile.StartSound();
  EXPECT_TRUE(tile._musicSource->isPlaying()) << "the second press plays the stored clip at once";

  // A new tile holds no clip from the earlier fetch, so with the network reported as unreachable
  // its sound has to come from the file on disk.
  core::ServiceScope offline(core::servicesWith({.reachable = false}));
  SoundButton& again = makeTile("urldownload/cat_meow");
  again.StartSound();
  EXPECT_TRUE(again._musicSource->isPlaying()) << "offline, from the cache, in the same frame";
  EXPECT_EQ(requested().size(), 1u);
  EXPECT_EQ(loggedDownloads(), 1u);
  EXPECT_FALSE(noticeShown());
}

// One way for a fetch to fail: emptyBase clears the content base before the press, and serverDown
// shuts the server for good.
struct FailureCase {
  const char* name;
  bool emptyBase;
  const char* audioPath;
  bool serverDown;
};

// The case with the server down has to be last, because the server is not started again.
TEST_F(SoundFetchTest, EveryFailureShowsTheNoticeAndCachesNothing) {
  const FailureCase cases[] = {
      {"empty content base", true, "urldownload/cat_meow", false},
      {"404", false, "urldownload/missing", false},
      {"garbage MP3", false, "urldownload/garbage", false},
      {"server down", false, "urldownload/cat_meow", true},
  };
  for (const FailureCase& c : cases) {
    if (c.emptyBase) RemoteConfig::urldownload.clear();
    if (c.serverDown) server_.reset();
    SoundButton& tile = makeTile(c.audioPath);
    tile.StartSound();
    ASSERT_TRUE(world_.runUntil([&] { return noticeShown(); })) << c.name;
    EXPECT_EQ(popup_->TitleTxt->text(), "No connection") << c.name;
    EXPECT_EQ(popup_->MessageTxt->text(), "Please check your network") << c.name;
    EXPECT_TRUE(world_.logged("Không thể tải hoặc phát audio")) << c.name;
    EXPECT_FALSE(tile._musicSource->isPlaying()) << c.name;
    EXPECT_EQ(world_.filesUnder(world_.dataDir()), 0u) << c.name;
    // Hidden again so that the next round's wait sees its own notice and not this one.
    popup_->object().setActive(false);
    tile.object().destroy();
    // Brings the base back after the case that cleared it. Once the server is gone there is no
    // address to restore.
    if (server_) RemoteConfig::urldownload = server_->url("/sounds/");
  }
}

// A bad entry is no connection fault: it is removed and the sound fetched again on the same press.
TEST_F(SoundFetchTest, UnreadableCacheEntryIsRemovedAndFetchedAgainAtOnce) {
  const fs::path cached = world_.dataDir() / "Sound" / "cat_meow.wav";
  // Four ways to spoil the entry: plain text, half a WAV, a folder where the file should be, and a
  // tiny file that claims a huge size.
  const std::function<void()> damages[] = {
      [&] { std::ofstream(cached, std::ios::binary) << "not a wav at all"; },
      // A good entry cut in half, as a crash mid-write would have left it without atomic writes.
      [&] {
        // Gets a genuine entry by way of a real fetch, which adds a request of its own.
        SoundButton& fill = makeTile("urldownload/cat_meow");
        fill.StartSound();
        ASSERT_TRUE(world_.runUntil([&] { return fill._musicSource->isPlaying(); }));
        const std::string whole = readFile(cached);
        std::ofstream(cached, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
        fill.object().destroy();
      },
      [&] { fs::create_directories(cached / "inside"); },
      [&] {
        { std::ofstream(cached, std::ios::binary) << "RIFF"; }
        // The size becomes 2 to the power of 40 bytes. The stream is closed by its own block
        // beforehand, so its four bytes are written before the file grows.
        fs::resize_file(cached, std::uintmax_t(1) << 40);  // sparse: claims a terabyte, holds nothing
      },
  };
  for (const auto& damage : damages) {
    // The first round has no Sound folder yet, and the damages that write the file directly need
    // one.
    fs::create_directories(cached.parent_path());
    damage();
    // Taken after the damage, since the half-file case makes a request of its own.
    const size_t before = requested().size();
    SoundButton& tile = makeTile("urldownload/cat_meow");
    tile.StartSound();
    ASSERT_TRUE(world_.runUntil([&] { return tile._musicSource->isPlaying(); }));
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(requested().size(), before + 1) << "downloaded again";
    // For the folder case this proves that the folder was cleared away and a file put in its
    // place.
    EXPECT_TRUE(fs::is_regular_file(cached));
    EXPECT_TRUE(audio::loadWavFile(cached.string()).ok());
    tile.object().destroy();
    // Clears the entry, so the next round, above all the one that starts with a real fetch, does
    // not find a good file.
    fs::remove_all(cached);
  }
}

// Neither step strips the extension: the request ends in .mp3.mp3 and the cache file is called
// cat_meow.mp3.wav.
TEST_F(SoundFetchTest, AddressEndingInMp3IsRequestedWithTheExtensionTwice) {
  std::string path;
  player_.GetFilePathByUrl("urldownload/cat_meow.mp3", [&](std::string got) { path = got; });
  ASSERT_TRUE(world_.runUntil([&] { return !path.empty(); }));
  EXPECT_THAT(requested(), ::testing::ElementsAre("/sounds/cat_meow.mp3.mp3"));
  EXPECT_EQ(path, (world_.dataDir() / "Sound" / "cat_meow.mp3.wav").string());
  EXPECT_TRUE(fs::exists(path));
}

// The first call downloads and fills the cache. The two after it are checked without running a
// frame, and the request count stays at 1.
TEST_F(SoundFetchTest, PlayerEntryPointsHandOverTheClipThePathOrPlayIt) {
  audio::ClipPtr clip;
  player_.GetAudioClipByUrl("urldownload/cat_meow", [&](audio::ClipPtr got) { clip = got; });
  ASSERT_TRUE(world_.runUntil([&] { return clip != nullptr; }));
  EXPECT_EQ(clip->name(), "cat_meow");

  std::string path;
  player_.GetFilePathByUrl("urldownload/cat_meow", [&](std::string got) { path = got; });
  EXPECT_EQ(path, CachePath(RemoteConfig::urldownload + "cat_meow")) << "from the cache, at once";
  EXPECT_TRUE(world_.logged(path));

  player_.PlayAudioByUrl("urldownload/cat_meow");
  EXPECT_TRUE(player_.audioSource->isPlaying());
  EXPECT_EQ(player_.activeSources.size(), 1u) << "played in the player's modes";
  EXPECT_EQ(requested().size(), 1u);
}

// Both calls want the same missing sound and share one request. After the notice two more frames
// are run, so a late callback would still be caught.
TEST_F(SoundFetchTest, FailedFetchNeverCallsBack) {
  bool called = false;
  player_.GetAudioClipByUrl("urldownload/missing", [&](audio::ClipPtr) { called = true; });
  player_.GetFilePathByUrl("urldownload/missing", [&](std::string) { called = true; });
  ASSERT_TRUE(world_.runUntil([&] { return requested().size() == 1 && noticeShown(); }));
  world_.frames(2);
  EXPECT_FALSE(called);
}

// An empty address must be dropped before a routine is started, so the routine count is compared
// as well as the callbacks and the notice.
TEST_F(SoundFetchTest, EmptyAddressDoesNothingAtAll) {
  RemoteConfig::urldownload.clear();
  bool called = false;
  const size_t routines = world_.engine().routines().count();
  player_.PlayAudioByUrl("");
  player_.GetAudioClipByUrl("", [&](audio::ClipPtr) { called = true; });
  player_.GetFilePathByUrl("", [&](std::string) { called = true; });
  SoundButton& tile = makeTile("");
  tile.PlayAudioByUrl("");
  EXPECT_EQ(world_.engine().routines().count(), routines);
  world_.frames(2);
  EXPECT_FALSE(called);
  EXPECT_FALSE(noticeShown());
}

// The second call comes while the first is still under way and joins it: two callbacks, one
// request, one logged download. The single file under Sound also shows that no partial file stays
// behind.
TEST_F(SoundFetchTest, TwoFetchesAtOnceShareOneDownload) {
  int arrived = 0;
  player_.GetAudioClipByUrl("urldownload/cat_meow", [&](audio::ClipPtr) { ++arrived; });
  player_.GetAudioClipByUrl("urldownload/cat_meow", [&](audio::ClipPtr) { ++arrived; });
  ASSERT_TRUE(world_.runUntil([&] { return arrived == 2; }));
  EXPECT_EQ(requested().size(), 1u);
  EXPECT_EQ(loggedDownloads(), 1u);
  EXPECT_EQ(world_.filesUnder(world_.dataDir() / "Sound"), 1u);
}

// The tile is destroyed while its download is under way. The two frames at the end give a late
// result time to arrive; had it reached the tile, the log would have the line that a successful
// play writes.
TEST_F(SoundFetchTest, DestroyedTileEndsItsFetchWithoutACallback) {
  SoundButton& tile = makeTile("urldownload/cat_meow");
  tile.StartSound();
  tile.object().destroy();
  world_.frames(1);
  ASSERT_TRUE(world_.runUntil([&] { return world_.posted() == 1; }));
  world_.frames(2);
  EXPECT_FALSE(world_.logged("Đang phát audio: cat_meow"));
}

}  // namespace
}  // namespace mb

namespace mb {
namespace {

// The real content server with the project's content folder, as scripts/run starts it.
TEST(ContentServerFetch, WebMemePlaysFromTheContentServerAndThenOffline) {
  if (!std::filesystem::exists(testing::ContentServerProcess::binary()))
    GTEST_SKIP() << "memeboard-content-server is not built";
  testing::ContentServerProcess server(testing::sourceDir() / "content");
  ASSERT_GT(server.port(), 0) << "the content server did not start";
  testing::SoundWorld world;
  // The test does not use the player by name, but the tile needs one in the world.
  world.engine().create("GameManage").add<GameManage>();
  RemoteConfig::urldownload = server.url("/sounds/");
  engine::SceneObject& object = world.engine().create("Tile");
  object.add<AudioSource>();
  SoundButton& tile = object.add<SoundButton>();
  world.frames(1);
  tile.OnInit({}, "urldownload/boo");
  tile.StartSound();
  const bool played = world.runUntil([&] { return tile._musicSource->isPlaying(); });
  // Cleared before the assertion, because a failed ASSERT leaves the test at once and there is no
  // TearDown here to reset the static base.
  RemoteConfig::urldownload.clear();
  ASSERT_TRUE(played);
  const std::filesystem::path cached = world.dataDir() / "Sound" / "boo.wav";
  EXPECT_TRUE(audio::loadWavFile(cached.string()).ok());

  {
    // The tile is set up anew and stopped before the press, so the sound checked below was started
    // while the network was reported as unreachable.
    core::ServiceScope offline(core::servicesWith({.reachable = false}));
    tile.OnInit({}, "urldownload/boo");
    tile.StopSound();
    tile.StartSound();
  }
  EXPECT_TRUE(tile._musicSource->isPlaying()) << "from the cache";
}

}  // namespace
}  // namespace mb
