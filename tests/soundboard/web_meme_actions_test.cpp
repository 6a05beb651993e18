// A tile's actions on a web meme, whose sound arrives frames later: the set-ringtone file path comes from the
// player's fetch (a failed fetch tells the user and keeps the popup), and a coin save outlives its tile and
// is charged only once the catalogue holds its saved mark.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "catalogue/meme_manager_data.h"
#include "core/main_use_info.h"
#include "menus/popup_notification.h"
#include "menus/popup_screen.h"
#include "platform/sdk/fake/recording_sinks.h"
#include "platform/sdk/sdk_services.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "playback/game_manage.h"
#include "playback/sound_fetch.h"
#include "playback/sound_world.h"
#include "scenes/popups/save_popups.h"
#include "services/remote_config.h"
#include "soundboard/meme_grid_gen.h"
#include "support/http_server.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// Runs the grid's ringtone and coin-save actions against a local HTTP server that knows a single
// sound. SetUp wires the popups those actions open, and the tests step frames with runUntil until
// the fetch has had its effect, because the result is not there when the call returns.
class WebMemeActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(testing::sourceDir() / "tests/fixtures/audio/tone440_mono22k.mp3", std::ios::binary);
    tone_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(tone_.empty());
    server_ = std::make_unique<testing::HttpServer>([this](httplib::Server& s) {
      // One request per connection, so no idle kept-alive connection holds a server thread.
      s.set_keep_alive_max_count(1);
      s.Get(R"(/sounds/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        // Any other name gets a 404, which is how a test provokes a failed fetch.
        if (req.path == "/sounds/cat_meow.mp3")
          res.set_content(tone_, "audio/mpeg");
        else
          res.status = 404;
      });
    });
    // Stands for the leading "urldownload" of a meme's sound path: "urldownload/cat_meow" is
    // requested from the server as /sounds/cat_meow.mp3.
    RemoteConfig::urldownload = server_->url("/sounds/");
    world_.loadNoticeTexts();
    auto& hubObject = world_.engine().create("PopupScreen");
    hubObject.add<PopupScreen>();
    auto& notice = world_.engine().create("PopupNotification", &hubObject);
    notice_ = &notice.add<PopupNotification>();
    notice_->TitleTxt = &world_.engine().create("Title", &notice).add<ui::Label>();
    notice_->MessageTxt = &world_.engine().create("Message", &notice).add<ui::Label>();
    PopupScreen::Instance()->popupNotification = notice_;
    // Starts hidden, so noticeShown() turns true only once an action has raised the notice.
    notice.setActive(false);
    scenes::buildSoundPlayer(world_.engine());
    // Keeps the catalogue that a save writes inside this test's own data folder.
    MemeManagerData::Instance().jsonPath = world_.dataDir() / MemeManagerData::kStoredFileName;
    grid_ = &world_.engine().create("Soundboard").add<MemeGridGen>();
    PopupSave& save = scenes::buildPopupSave(hubObject);
    save.grid = grid_;
    grid_->PopupSave = &save.object();
    grid_->PopupToast = &scenes::buildPopupToast(hubObject).object();
    grid_->PopupSetRingTone = &world_.engine().create("PopupSetRingTone");
    grid_->PopupSetRingTone->setActive(false);
    world_.frames(1);
  }
  // The address is static and would otherwise outlive the server it points to.
  void TearDown() override { RemoteConfig::urldownload.clear(); }

  bool noticeShown() const { return notice_->object().activeSelf(); }
  // Starts a coin save of the web meme from a tile, with 10 coins.
  MemeElement& saveFromATile(ui::Button& download) {
    // The grid owns the list and the returned reference points into it, so it stays valid after
    // the tile is destroyed, but only while the grid keeps this list.
    grid_->memeElements = std::make_shared<MemeList>(
        MemeList{MemeElement(0, "", "cat", "urldownload/cat_meow", EffectType::None, 1, 0, false)});
    MemeElement& meme = grid_->memeElements->front();
    // Exactly the price of one save: a charged save leaves 0 and an uncharged one leaves 10.
    MainUseInfo::Instance().Coins(10);
    grid_->PopupSave->setActive(true);
    grid_->SaveMemeByCoin(meme, &download);
    return meme;
  }

  testing::SoundWorld world_;
  std::string tone_;
  std::unique_ptr<testing::HttpServer> server_;
  PopupNotification* notice_ = nullptr;
  MemeGridGen* grid_ = nullptr;
};

TEST_F(WebMemeActionsTest, WebMemeGetsItsCachedFile) {
  MemeElement meme(0, "", "cat", "urldownload/cat_meow", EffectType::None, 1, 0, false);
  grid_->ShowPopupSetRingTone(meme);
  EXPECT_TRUE(grid_->PopupSetRingTone->activeSelf());
  const std::string path = CachePath(RemoteConfig::urldownload + "cat_meow");
  // The path is known only after the fetch, so the test waits for the log line that reports it.
  // The cache key is the full address without the .mp3 ending.
  ASSERT_TRUE(world_.runUntil([&] { return world_.logged("ringtone file " + path); }));
  EXPECT_FALSE(noticeShown());
}

TEST_F(WebMemeActionsTest, FailedFetchShowsTheNoConnectionNoticeAndKeepsThePopup) {
  MemeElement meme(0, "", "gone", "urldownload/missing", EffectType::None, 1, 0, false);
  grid_->ShowPopupSetRingTone(meme);
  ASSERT_TRUE(world_.runUntil([&] { return noticeShown(); }));
  EXPECT_TRUE(grid_->PopupSetRingTone->activeSelf());
  // The notice alone is not enough: no ringtone path may have been handed on for a sound that
  // never arrived.
  for (const std::string& line : world_.logLines()) EXPECT_EQ(line.find("ringtone file"), std::string::npos);
}

TEST_F(WebMemeActionsTest, CoinSaveFinishesAfterItsTileWasRebuiltAway) {
  // Declared before the scope that points to it, so it is still alive when the scope ends.
  sdk::RecordingAnalytics analytics;
  core::ServiceScope reporting(core::servicesWith({.sdk = {.analytics = &analytics}}));
  auto& tile = world_.engine().create("button_0");
  MemeElement& meme = saveFromATile(tile.add<ui::Button>());
  tile.destroy();
  // Lets the destruction take effect while the save is still pending; the save must then finish
  // without the tile or its button.
  world_.frames(1);
  ASSERT_TRUE(world_.runUntil([&] { return meme.savedSound; }));
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 0);
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(analytics.events[0].name, "Download_sound_meow_Page1");
  EXPECT_TRUE(fs::is_regular_file(MemeManagerData::Instance().jsonPath));
}

// The catalogue cannot be replaced (a folder stands at its path): the file is taken back, nothing is
// marked, counted or charged, and the save-failed notice shows over the open popup.
TEST_F(WebMemeActionsTest, CoinSaveWhoseMarkCannotBeWrittenChargesNothing) {
  sdk::RecordingAnalytics analytics;
  core::ServiceScope reporting(core::servicesWith({.sdk = {.analytics = &analytics}}));
  const fs::path catalogue = MemeManagerData::Instance().jsonPath;
  // The child folder matters: an empty folder could be removed or replaced, a filled one cannot be
  // overwritten by a file.
  fs::create_directories(catalogue / "in-the-way");
  auto& tile = world_.engine().create("button_0");
  auto& download = tile.add<ui::Button>();
  auto& image = tile.add<ui::Image>();
  // Gives the image its unsaved tint first, so the colour check below can tell whether the failed
  // save repainted it.
  grid_->UpdateDownloadButton(&image, false);
  MemeElement& meme = saveFromATile(download);
  ASSERT_TRUE(world_.runUntil([&] { return noticeShown(); }));
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 10);
  EXPECT_FALSE(meme.savedSound);
  EXPECT_EQ(image.color(), grid_->defaultSaveTint) << "the tile does not show the saved mark";
  EXPECT_TRUE(analytics.events.empty());
  // The fetched mp3 is saved as a WAV in the downloads folder; after the failed mark that file
  // must be gone again.
  EXPECT_FALSE(fs::exists(world_.downloads() / "Sound" / "cat_meow.wav"));
  EXPECT_EQ(notice_->TitleTxt->text(), "Not saved");
  EXPECT_TRUE(grid_->PopupSave->activeSelf());
  EXPECT_FALSE(grid_->PopupToast->activeSelf());
  EXPECT_TRUE(world_.logged("the saved mark of urldownload/cat_meow could not be written; the save is not charged"));
}

}  // namespace
}  // namespace mb
