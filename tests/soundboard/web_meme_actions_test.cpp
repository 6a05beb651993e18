// A tile's actions on a web meme, whose sound arrives frames later: the set-ringtone file path comes from the
// player's fetch (a failed fetch tells the user and keeps the popup), and a coin save outlives its tile.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/main_use_info.h"
#include "menus/popup_notification.h"
#include "menus/popup_screen.h"
#include "platform/sdk/fake/recording_sinks.h"
#include "platform/sdk/sdk_services.h"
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

class WebMemeActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(testing::sourceDir() / "tests/fixtures/audio/tone440_mono22k.mp3", std::ios::binary);
    tone_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(tone_.empty());
    server_ = std::make_unique<testing::HttpServer>([this](httplib::Server& s) {
      s.set_keep_alive_max_count(1);
      s.Get(R"(/sounds/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/sounds/cat_meow.mp3")
          res.set_content(tone_, "audio/mpeg");
        else
          res.status = 404;
      });
    });
    RemoteConfig::urldownload = server_->url("/sounds/");
    world_.loadNoticeTexts();
    auto& hubObject = world_.engine().create("PopupScreen");
    hubObject.add<PopupScreen>();
    auto& notice = world_.engine().create("PopupNotification", &hubObject);
    notice_ = &notice.add<PopupNotification>();
    notice_->TitleTxt = &world_.engine().create("Title", &notice).add<ui::Label>();
    notice_->MessageTxt = &world_.engine().create("Message", &notice).add<ui::Label>();
    PopupScreen::Instance()->popupNotification = notice_;
    notice.setActive(false);
    scenes::buildSoundPlayer(world_.engine());
    grid_ = &world_.engine().create("Soundboard").add<MemeGridGen>();
    PopupSave& save = scenes::buildPopupSave(hubObject);
    save.grid = grid_;
    grid_->PopupSave = &save.object();
    grid_->PopupToast = &scenes::buildPopupToast(hubObject).object();
    grid_->PopupSetRingTone = &world_.engine().create("PopupSetRingTone");
    grid_->PopupSetRingTone->setActive(false);
    world_.frames(1);
  }
  void TearDown() override { RemoteConfig::urldownload.clear(); }

  bool noticeShown() const { return notice_->object().activeSelf(); }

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
  ASSERT_TRUE(world_.runUntil([&] { return world_.logged("ringtone file " + path); }));
  EXPECT_FALSE(noticeShown());
}

TEST_F(WebMemeActionsTest, FailedFetchShowsTheNoConnectionNoticeAndKeepsThePopup) {
  MemeElement meme(0, "", "gone", "urldownload/missing", EffectType::None, 1, 0, false);
  grid_->ShowPopupSetRingTone(meme);
  ASSERT_TRUE(world_.runUntil([&] { return noticeShown(); }));
  EXPECT_TRUE(grid_->PopupSetRingTone->activeSelf());
  for (const std::string& line : world_.logLines()) EXPECT_EQ(line.find("ringtone file"), std::string::npos);
}

TEST_F(WebMemeActionsTest, CoinSaveFinishesAfterItsTileWasRebuiltAway) {
  sdk::RecordingAnalytics analytics;
  core::ServiceScope reporting(core::servicesWith({.sdk = {.analytics = &analytics}}));
  grid_->memeElements = std::make_shared<MemeList>(
      MemeList{MemeElement(0, "", "cat", "urldownload/cat_meow", EffectType::None, 1, 0, false)});
  MemeElement& meme = grid_->memeElements->front();
  MainUseInfo::Instance().Coins(10);
  auto& tile = world_.engine().create("button_0");
  auto& download = tile.add<ui::Button>();
  grid_->PopupSave->setActive(true);
  grid_->SaveMemeByCoin(meme, &download);
  tile.destroy();
  world_.frames(1);
  ASSERT_TRUE(world_.runUntil([&] { return meme.savedSound; }));
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 0);
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(analytics.events[0].name, "Download_sound_meow_Page1");
}

}  // namespace
}  // namespace mb
