/*
 * Runs the save popup and the saved toast in a built scene, mostly by tapping their buttons. A
 * coin save goes from the popup to the grid, which fetches or finds the clip, writes the wave
 * file, stores the saved mark and only then takes ten coins and shows the toast. The tests break
 * that chain at each link and check that coins, file, mark and popups still agree. Web sounds come
 * from a local HTTP server, and programs, ads and the phone are replaced by recorders.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ads/ad_world.h"
#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "core/installed.h"
#include "core/main_use_info.h"
#include "localization/custom_localization.h"
#include "menus/popup_notification.h"
#include "menus/popup_screen.h"
#include "platform/os/os.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input.h"
#include "playback/clip_shelf.h"
#include "playback/game_manage.h"
#include "playback/sound_world.h"
#include "scenes/popups/save_popups.h"
#include "services/remote_config.h"
#include "support/http_server.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Argv = std::vector<std::string>;

// The grid's side of a save, as the soundboard grid does it (a component of its own): the shared
// save-and-charge step, then its own marks, whose write ends as `markWrite` says. It records what reached it.
class RecordingGrid : public engine::Component, public MemeSaveSteps {
 public:
  PopupSave* popupSave = nullptr;
  PopupToast* toast = nullptr;
  std::vector<std::string> savedPaths;
  std::vector<std::string> toastsForSaved;
  std::vector<MemeElement*> catalogue;  // what MemeWithId finds; a test swaps it as a reload would
  store::Status markWrite;

  void SaveMemeByCoin(MemeElement& meme, ui::Button*) override {
    // The shared step calls back once the sound's file is written. The path is noted before the
    // outcome is reported, so savedPaths counts attempted marks, failed ones included.
    SaveMemeSoundForCoins(meme, *popupSave, *toast,
                          [this](MemeElement&, const std::string& path, store::WriteBehind::Done written) {
                            savedPaths.push_back(path);
                            // Reports at once instead of after a background write. The shared step
                            // decides on charging or undoing from this status.
                            written(markWrite);
                          });
  }
  void ShowPopupToastSaved(MemeElement& meme) override { toastsForSaved.push_back(meme.audioPath); }
  // Null tells the save that the meme has left the catalogue.
  MemeElement* MemeWithId(int32_t id) const override {
    for (MemeElement* meme : catalogue)
      if (meme->id == id) return meme;
    return nullptr;
  }
};

class SavePopupsTest : public ::testing::Test {
 protected:
  // Builds only the parts of the screen the popups touch. The grid and the popup point at each
  // other, so both links are set here.
  SavePopupsTest() {
    world_.loadNoticeTexts();
    engine::Engine& e = world_.engine();
    scenes::buildSoundPlayer(e);
    canvas_ = &e.create("Canvas");
    canvas_->add<ui::Canvas>();
    hub_ = &canvas_->add<PopupScreen>();
    engine::SceneObject& notice = e.create("PopupNotification", canvas_);
    notification_ = &notice.add<PopupNotification>();
    notification_->TitleTxt = &e.create("Title", &notice).add<ui::Label>();
    notification_->MessageTxt = &e.create("Message", &notice).add<ui::Label>();
    // Starts hidden, so a visible notice later means that the code under test raised it.
    notice.setActive(false);
    hub_->popupNotification = notification_;

    save_ = &scenes::buildPopupSave(*canvas_);
    toast_ = &scenes::buildPopupToast(*canvas_);
    // A bare object is enough: the tests only look at whether it was switched on.
    outOfCoin_ = &e.create("PopupOutOfCoin", canvas_);
    outOfCoin_->setActive(false);
    save_->OutOfCoinObj = outOfCoin_;
    grid_.popupSave = save_;
    grid_.toast = toast_;
    save_->grid = &grid_;
    grid_.catalogue = {&boing_};
    recordedLaunches_.emplace(core::servicesWith({.launcher = [this](const Argv& argv) -> store::Status {
      launched_.push_back(argv);
      return {};
    }}));
    // Lets the new objects go through a first frame before any test taps them.
    world_.frames(1);
  }

  // The popup is activated before OnInit, as a screen would do it, and the frame after it readies
  // the buttons for taps.
  void openSave(MemeElement& meme) {
    save_->object().setActive(true);
    save_->OnInit(meme, nullptr);
    world_.frames(1);
  }
  // False when the path finds no object or the tap does not land, so callers assert on it;
  // otherwise a mistyped path would look like a save that did nothing.
  bool tap(const std::string& path) {
    engine::SceneObject* target = world_.engine().find(path);
    return target && input_.tap(*target);
  }
  // Goes through the wallet's setter, which stores the balance as well, so the store and the
  // wallet agree at the start of a test.
  void setCoins(int coins) { MainUseInfo::Instance().Coins(coins); }
  int coins() { return MainUseInfo::Instance().Coins(); }
  bool noticeShown() const { return notification_->object().activeSelf(); }
  // The bottom banner up and the rectangle loaded behind it, as on the main screen.
  void bannersUp() {
    AdvertisementManager::Instance().InitializeBannerAds();
    AppBannerRectangleAdManager::Instance().LoadAndShowBanner();
    world_.frames(2);
  }

  testing::ClipShelf shelf_;
  // Comes before the members whose initialisers use its engine: input_ and grid_ below.
  testing::SoundWorld world_;
  ui::Input input_{world_.engine()};
  engine::SceneObject* canvas_ = nullptr;
  PopupScreen* hub_ = nullptr;
  PopupNotification* notification_ = nullptr;
  PopupSave* save_ = nullptr;
  PopupToast* toast_ = nullptr;
  engine::SceneObject* outOfCoin_ = nullptr;
  // The engine owns the component; this is only a reference to it, valid as long as world_ lives.
  RecordingGrid& grid_ = world_.engine().create("Grid").add<RecordingGrid>();
  std::vector<Argv> launched_;
  MemeElement boing_{0, "", "Boing", "Sound/boing", EffectType::None, 0, 0, false};
  // Optional because the constructor body fills it. As the last member it is destroyed first,
  // before the launched_ vector its lambda writes to.
  std::optional<core::ServiceScope> recordedLaunches_;
};

TEST_F(SavePopupsTest, CoinSaveWithTenCoinsSavesAndLeavesZero) {
  // The clip is put on the shelf under the meme's name, so the save needs no download and finishes
  // within the tap.
  boing_.clip = shelf_.put("boing", testing::testClip("boing", 0.2));
  setCoins(10);
  openSave(boing_);
  ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));

  const fs::path saved = world_.downloads() / "Sound" / "boing.wav";
  EXPECT_TRUE(fs::exists(saved));
  // Exactly the price: 10 - 10 = 0, so a balance equal to the price is enough.
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(store::prefs().getInt("COIN"), 0);
  EXPECT_TRUE(boing_.savedSound);
  EXPECT_THAT(grid_.savedPaths, ElementsAre(saved.string()));
  EXPECT_FALSE(save_->object().activeSelf());
  EXPECT_TRUE(toast_->object().activeSelf());
  EXPECT_TRUE(toast_->FunBtnObj->activeSelf());
  // The label shows the meme's own audio path, while _filepath keeps the real file that sharing
  // and the system sound buttons work on.
  EXPECT_EQ(toast_->PathTxt->text(), "Sound/boing");
  EXPECT_EQ(toast_->_filepath, saved.string());
  EXPECT_FALSE(noticeShown());
  EXPECT_TRUE(world_.logged("CheckAndRequestPermissions: Xin thanh cong"));
}

TEST_F(SavePopupsTest, CoinSaveWithNineCoinsOpensTheOutOfCoinPopup) {
  boing_.clip = shelf_.put("boing", testing::testClip("boing", 0.2));
  // One coin below the price, the other side of the boundary.
  setCoins(9);
  openSave(boing_);
  ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));
  EXPECT_TRUE(outOfCoin_->activeSelf());
  EXPECT_EQ(coins(), 9);
  EXPECT_EQ(world_.filesUnder(world_.downloads()), 0u);
  // The save popup stays open beneath, and nothing has been written or marked.
  EXPECT_TRUE(save_->object().activeSelf());
  EXPECT_FALSE(boing_.savedSound);
}

TEST_F(SavePopupsTest, WriteThatFailedChargesAndMarksNothing) {
  boing_.clip = shelf_.put("boing", testing::testClip("boing", 0.2));
  // A directory under the file's name makes the write fail whatever the user's rights are.
  fs::create_directories(world_.downloads() / "Sound" / "boing.wav");  // the file cannot be written
  setCoins(10);
  openSave(boing_);
  ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));
  EXPECT_EQ(coins(), 10);
  EXPECT_FALSE(boing_.savedSound);
  // A failed file write ends the save before the grid is asked for its mark.
  EXPECT_TRUE(grid_.savedPaths.empty());
  EXPECT_FALSE(toast_->object().activeSelf());
  EXPECT_TRUE(save_->object().activeSelf());
  ASSERT_TRUE(noticeShown());
  EXPECT_EQ(notification_->TitleTxt->text(), "Not saved");
  EXPECT_EQ(notification_->MessageTxt->text(), "The sound could not be written");
}

// The sound's file is written but its saved mark is not: no charge, no mark, the save-failed notice, and
// the file only when it was there before the save. A second try whose mark is kept charges once.
TEST_F(SavePopupsTest, MarkThatCouldNotBeWrittenChargesNothing) {
  const fs::path file = world_.downloads() / "Sound" / "boing.wav";
  boing_.clip = shelf_.put("boing", testing::testClip("boing", 0.2));
  for (const bool fileBefore : {false, true}) {
    SCOPED_TRACE(fileBefore ? "a file was there before" : "no file before");
    // Both rounds share one meme and one file, so the mark and the file left by the previous
    // round's successful second try are reset first.
    boing_.savedSound = false;
    fs::remove(file);
    if (fileBefore) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "an earlier save";
    }
    grid_.markWrite = store::Error{"disk full"};
    setCoins(10);
    openSave(boing_);
    ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(store::prefs().getInt("COIN"), 10);
    EXPECT_FALSE(boing_.savedSound);
    EXPECT_EQ(grid_.savedPaths.size(), 1u) << "the mark was asked for";
    // A file made by this save is removed again, but one that was there before is the user's and
    // must survive the undo.
    EXPECT_EQ(fs::exists(file), fileBefore);
    EXPECT_FALSE(toast_->object().activeSelf());
    EXPECT_TRUE(save_->object().activeSelf());
    // If the flag stayed set, the second tap further down would be taken for a repeat and ignored.
    EXPECT_FALSE(save_->saving);
    ASSERT_TRUE(noticeShown());
    EXPECT_EQ(notification_->TitleTxt->text(), "Not saved");
    EXPECT_EQ(notification_->MessageTxt->text(), "The sound could not be written");
    EXPECT_TRUE(world_.logged("the saved mark of Sound/boing could not be written; the save is not charged"));

    // Hidden by hand so that the check after the second try can tell whether a new notice came up.
    notification_->object().setActive(false);
    grid_.markWrite = {};
    // No reopening is needed: the failed save left the popup open on the same meme.
    ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(store::prefs().getInt("COIN"), 0);
    EXPECT_TRUE(boing_.savedSound);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(toast_->object().activeSelf());
    EXPECT_FALSE(save_->object().activeSelf());
    EXPECT_FALSE(noticeShown());
    // Emptied so that the next round again expects exactly one entry.
    grid_.savedPaths.clear();
    toast_->object().setActive(false);
  }
}

TEST_F(SavePopupsTest, ServerSoundIsSavedUnderItsLastSegmentOnceFetched) {
  std::ifstream in(testing::sourceDir() / "tests/fixtures/audio/tone440_mono22k.mp3", std::ios::binary);
  const std::string mp3{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The handler captures the bytes by reference, so they are declared before the server and
  // outlive it.
  testing::HttpServer server([&mp3](httplib::Server& s) {
    s.set_keep_alive_max_count(1);  // so stopping the server never waits for an idle connection
    s.Get("/sounds/cat_meow.mp3",
          [&mp3](const httplib::Request&, httplib::Response& res) { res.set_content(mp3, "audio/mpeg"); });
  });
  // The "urldownload" prefix in a meme's path stands for this address: "urldownload/cat_meow" is
  // fetched as /sounds/cat_meow.mp3.
  RemoteConfig::urldownload = server.url("/sounds/");
  MemeElement cat{1, "", "Cat", "urldownload/cat_meow", EffectType::None, 0, 0, false};
  MemeElement missing{2, "", "Gone", "urldownload/gone", EffectType::None, 0, 0, false};
  grid_.catalogue = {&cat, &missing};
  setCoins(25);

  // The server has no route for this sound, so the fetch fails and the popup has to remain usable.
  openSave(missing);
  ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));
  // The fetch finishes some frames later, so the test runs frames until its outcome is visible.
  ASSERT_TRUE(world_.runUntil([&] { return noticeShown(); }));
  EXPECT_EQ(notification_->TitleTxt->text(), "No connection");
  EXPECT_EQ(coins(), 25) << "a failed fetch charges nothing";
  EXPECT_TRUE(save_->object().activeSelf());

  openSave(cat);
  ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));
  ASSERT_TRUE(world_.runUntil([&] { return cat.savedSound; }));
  // The address is static and would otherwise carry over into later tests.
  RemoteConfig::urldownload.clear();
  // The fetched bytes are MP3, but both the saved copy and the cached one are wave files named
  // after the last part of the path.
  EXPECT_TRUE(fs::exists(world_.downloads() / "Sound" / "cat_meow.wav"));
  EXPECT_TRUE(fs::exists(world_.dataDir() / "Sound" / "cat_meow.wav")) << "and cached";
  // 25 - 10 = 15: the failed fetch before it cost nothing.
  EXPECT_EQ(coins(), 15);
  EXPECT_EQ(toast_->PathTxt->text(), "urldownload/cat_meow");
}

// Taps made before a web sound's download finishes: one save, one charge, and the balance never below 0.
TEST_F(SavePopupsTest, TapsWhileAWebSaveRunsChargeOnce) {
  std::ifstream in(testing::sourceDir() / "tests/fixtures/audio/tone440_mono22k.mp3", std::ios::binary);
  const std::string mp3{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  testing::HttpServer server([&mp3](httplib::Server& s) {
    s.set_keep_alive_max_count(1);
    s.Get("/sounds/cat_meow.mp3",
          [&mp3](const httplib::Request&, httplib::Response& res) { res.set_content(mp3, "audio/mpeg"); });
  });
  RemoteConfig::urldownload = server.url("/sounds/");
  MemeElement cat{1, "", "Cat", "urldownload/cat_meow", EffectType::None, 0, 0, false};
  grid_.catalogue = {&cat};
  // Enough for three saves, so a repeated charge would show as 10 or 0 and not be hidden by an
  // empty wallet.
  setCoins(30);
  openSave(cat);
  // No frame runs between the taps, so the later three arrive while the first save is still under
  // way. They land on the button; it is the saving flag that makes them harmless.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));
  EXPECT_TRUE(save_->saving);
  ASSERT_TRUE(world_.runUntil([&] { return cat.savedSound; }));
  // A few more frames give a second save, had one been started, time to charge before the balance
  // is read.
  world_.frames(5);
  RemoteConfig::urldownload.clear();
  EXPECT_EQ(coins(), 20);
  EXPECT_EQ(store::prefs().getInt("COIN"), 20);
  EXPECT_EQ(grid_.savedPaths.size(), 1u);
  EXPECT_FALSE(save_->saving);
}

// The catalogue reloaded while a web sound downloads: every record is new (the old ones are freed), so the
// save finds its meme again by id when the sound arrives, or, when the meme went, saves and charges nothing.
// Each case fetches a sound of its own, so none is answered from the cache before the reload.
TEST_F(SavePopupsTest, CatalogueReloadedDuringTheFetch) {
  // GivesItsIdAway reloads the catalogue with another sound under the same id 1, so finding the id
  // is not enough: the record must also be the same sound.
  enum class Reload { KeepsIt, DropsIt, GivesItsIdAway };
  struct Case {
    const char* sound;
    Reload reload;
  };
  const Case cases[] = {{"kept", Reload::KeepsIt}, {"dropped", Reload::DropsIt}, {"renumbered", Reload::GivesItsIdAway}};
  std::ifstream in(testing::sourceDir() / "tests/fixtures/audio/tone440_mono22k.mp3", std::ios::binary);
  const std::string mp3{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  testing::HttpServer server([&mp3](httplib::Server& s) {
    s.set_keep_alive_max_count(1);
    // Answers every sound with the same bytes, so the cases differ in the catalogue and not in the
    // download.
    s.Get(R"(/sounds/.*)",
          [&mp3](const httplib::Request&, httplib::Response& res) { res.set_content(mp3, "audio/mpeg"); });
  });
  RemoteConfig::urldownload = server.url("/sounds/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    const std::string audio = std::string("urldownload/") + c.sound;
    const MemeElement meme{1, "", "Cat", audio, EffectType::None, 0, 0, false};
    const MemeElement other{1, "", "Dog", "urldownload/other", EffectType::None, 0, 0, false};
    // Held on the heap so that the whole old catalogue can be freed in the middle of the save, as
    // a reload does. The meme is second, after one that stays.
    auto before = std::make_unique<std::vector<MemeElement>>(std::vector<MemeElement>{boing_, meme});
    grid_.catalogue = {&(*before)[0], &(*before)[1]};
    setCoins(20);
    openSave((*before)[1]);
    ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadCoin"));
    // Confirms that the download is still running, since the reload must happen during it.
    ASSERT_TRUE(save_->saving);

    std::vector<MemeElement> reloaded{boing_};
    if (c.reload == Reload::KeepsIt) reloaded.push_back(meme);
    if (c.reload == Reload::GivesItsIdAway) reloaded.push_back(other);
    auto after = std::make_unique<std::vector<MemeElement>>(reloaded);
    grid_.catalogue.clear();
    // The pointers go into a vector that is not resized afterwards, so they stay valid for the
    // rest of the round.
    for (MemeElement& record : *after) grid_.catalogue.push_back(&record);
    // From here the record the popup was opened with is gone. A save that kept its pointer or
    // reference would read freed memory.
    before.reset();
    // Counts whole matching lines. The log spans all cases, but each line names its own sound, so
    // one case's warning does not count for another.
    const auto gone = [&] {
      const std::string line = "[warning] the meme " + audio +
                               " left the catalogue while its sound was fetched; nothing is saved or charged";
      const auto lines = world_.logLines();
      return std::count(lines.begin(), lines.end(), line);
    };
    // Waits on the flag and not on the saved mark, because two of the three cases end without a
    // mark.
    ASSERT_TRUE(world_.runUntil([&] { return !save_->saving; }));

    const bool kept = c.reload == Reload::KeepsIt;
    EXPECT_EQ(fs::exists(world_.downloads() / "Sound" / (std::string(c.sound) + ".wav")), kept);
    EXPECT_EQ(coins(), kept ? 10 : 20);
    // The last record is the meme itself when kept, boing_ when dropped, and the other sound when
    // the id was given away. Neither of the latter two may be marked.
    EXPECT_EQ(after->back().savedSound, kept);
    EXPECT_EQ(grid_.savedPaths.size(), kept ? 1u : 0u);
    EXPECT_EQ(gone(), kept ? 0 : 1);
    // The popup closes only after a save; when the meme is gone it stays open.
    EXPECT_EQ(save_->object().activeSelf(), !kept);
    grid_.savedPaths.clear();
    // The reloaded records are freed at the end of this round, so the grid must stop pointing at
    // them.
    grid_.catalogue = {&boing_};
    toast_->object().setActive(false);  // the saved toast would take the next case's taps
  }
  RemoteConfig::urldownload.clear();
}

TEST_F(SavePopupsTest, AlreadySavedMemeGoesToTheSavedToast) {
  // Set up before the banners are requested, so that their loads and shows reach the recorders.
  testing::ScriptedAds ads(world_.engine());
  bannersUp();
  ASSERT_TRUE(ads.bannerShown());
  boing_.savedSound = true;
  openSave(boing_);
  // Opening is enough: OnInit sees the mark and hands the meme to the grid without a tap.
  EXPECT_THAT(grid_.toastsForSaved, ElementsAre("Sound/boing"));
  EXPECT_TRUE(ads.bannerShown()) << "the banners stay as they were";
  EXPECT_FALSE(ads.rectangleShown());
  // The rectangle is loaded but must not be shown even once, not just be hidden again by now.
  EXPECT_EQ(ads.direct.shows(sdk::AdFormat::Rectangle), 0);
  EXPECT_TRUE(save_->downloadCoin->activeSelf());
}

TEST_F(SavePopupsTest, AdChoiceWithoutARewardSavesNothing) {
  boing_.clip = shelf_.put("boing", testing::testClip("boing", 0.2));
  setCoins(10);
  openSave(boing_);
  // No scripted ads are set up here and no reward arrives. The permission check still passes, so
  // it is the missing reward that stops the save.
  ASSERT_TRUE(tap("Canvas/PopupSave/Panel/downloadAds"));
  world_.frames(2);
  EXPECT_EQ(world_.filesUnder(world_.downloads()), 0u);
  EXPECT_EQ(coins(), 10);
  EXPECT_TRUE(world_.logged("CheckAndRequestPermissions: Xin thanh cong"));
}

TEST_F(SavePopupsTest, CloseButtonsHideThePopups) {
  openSave(boing_);
  ASSERT_TRUE(tap("Canvas/PopupSave/Panel/CloseBtn"));
  EXPECT_FALSE(save_->object().activeSelf());
  // Switched on directly, since only its close button matters here; the frame then makes it ready
  // for the tap.
  toast_->object().setActive(true);
  world_.frames(1);
  ASSERT_TRUE(tap("Canvas/PopupToast/Panel/CloseBtn"));
  EXPECT_FALSE(toast_->object().activeSelf());
}

TEST_F(SavePopupsTest, ToastWithAnotherTitleShowsItAndHidesTheActions) {
  // Only the kSaveSuccessfully title brings up the action buttons; any other is shown as plain
  // text.
  toast_->OnInit("Saved elsewhere", "Sound/x", std::string("C:\\Users\\me\\Sound\\x.wav"));
  EXPECT_EQ(toast_->TitleTxt->text(), "Saved elsewhere");
  EXPECT_FALSE(toast_->FunBtnObj->activeSelf());
  // Backslashes are turned into forward slashes, so one path form is kept on every platform.
  EXPECT_EQ(toast_->_filepath, "C:/Users/me/Sound/x.wav");
  EXPECT_FALSE(toast_->Completed->activeSelf());
}

TEST_F(SavePopupsTest, ToastWithAnEmptyPathLeavesBannersAndKeepsTheFilePath) {
  testing::ScriptedAds ads(world_.engine());
  bannersUp();
  // A normal toast comes first, to give the second call a shown rectangle and a stored file path
  // that it must leave alone.
  toast_->OnInit(PopupToast::kSaveSuccessfully, "Sound/a", std::string("/d/Sound/a.wav"));
  world_.frames(1);
  ASSERT_TRUE(ads.rectangleShown()) << "a saved sound's toast brings the rectangle up";
  ASSERT_FALSE(ads.bannerShown());
  // The counts are taken after the first toast, so any further show raises them, even one that
  // ends in the same visible state.
  const int rectangleShows = ads.direct.shows(sdk::AdFormat::Rectangle);
  const int bannerShows = ads.mediation.shows(sdk::AdFormat::Banner);
  toast_->OnInit(PopupToast::kSaveSuccessfully, "", std::string("/d/Sound/b.wav"));
  world_.frames(1);
  EXPECT_EQ(ads.direct.shows(sdk::AdFormat::Rectangle), rectangleShows) << "the banners are left alone";
  EXPECT_EQ(ads.mediation.shows(sdk::AdFormat::Banner), bannerShows);
  EXPECT_TRUE(ads.rectangleShown());
  EXPECT_EQ(toast_->PathTxt->text(), "");
  // The empty path clears the label, but the new file path is not taken over: it stays at a.wav,
  // not b.wav.
  EXPECT_EQ(toast_->_filepath, "/d/Sound/a.wav");
  EXPECT_TRUE(toast_->FunBtnObj->activeSelf());
}

TEST_F(SavePopupsTest, ToastOpensTheSoundFolderAndSharesTheFileAtTheEndOfTheFrame) {
  toast_->object().setActive(true);
  toast_->OnInit(PopupToast::kSaveSuccessfully, "Sound/a", std::string("/d/Sound/a b.wav"));
  world_.frames(1);
  ASSERT_TRUE(tap("Canvas/PopupToast/Panel/FunBtnObj/OpenFolderBtn"));
  // The folder button opens the download folder's "Sound", not the folder of the file the toast
  // was given.
  EXPECT_THAT(launched_, ElementsAre(Argv{"xdg-open", (world_.downloads() / "Sound").string()}));
  EXPECT_TRUE(world_.logged("OpenFolder"));

  // Drops the folder launch so that the next check sees the share alone.
  launched_.clear();
  ASSERT_TRUE(tap("Canvas/PopupToast/Panel/FunBtnObj/ShareBtn"));
  EXPECT_TRUE(launched_.empty()) << "waits for the end of the frame";
  world_.frames(1);
  // The file name has a space and still arrives as one argument, because the arguments are passed
  // as a list with no shell to split them.
  EXPECT_THAT(launched_, ElementsAre(Argv{"xdg-email", "--subject", "[ZINGOTAP]", "--body", "Good music to the ears",
                                          "--attach", "/d/Sound/a b.wav"}));
  EXPECT_TRUE(world_.logged("Share result: Unknown, selected app: xdg-email"));
}

TEST_F(SavePopupsTest, ShareWithoutAFileDoesNothing) {
  toast_->object().setActive(true);
  world_.frames(1);
  // OnInit was never called, so there is no file to share. The click is still logged, which shows
  // that the handler ran.
  toast_->OnShareBtnClick();
  // One frame more than a share needs, so a late launch would be seen.
  world_.frames(2);
  EXPECT_TRUE(launched_.empty());
  EXPECT_TRUE(world_.logged("Share"));
}

TEST_F(SavePopupsTest, SystemSoundButtonsSetTheSavedFileOnThePhoneToo) {
  os::ScriptedPhoneBridge phone;
  // Setting a default sound depends on the right to change system settings, so the script grants
  // it.
  phone.canWriteSettings = true;
  testing::InstalledBackend onPhone(phone);
  toast_->OnInit(PopupToast::kSaveSuccessfully, "Sound/a", std::string("/d/Sound/a.wav"));
  toast_->OnSetAlarmBtnClick();
  ASSERT_EQ(phone.audioInserts.size(), 1u);
  // The title "a" is the file name without folder or extension, and of the three flags only the
  // last is set for an alarm.
  EXPECT_EQ(phone.audioInserts[0], (os::AudioEntry{"/d/Sound/a.wav", "a", "audio/x-wav", false, false, true}));
  ASSERT_EQ(phone.defaultSounds.size(), 1u);
  // The insert has to come first: the address it yields is what is then registered as the default
  // alarm sound, not the file path.
  EXPECT_EQ(phone.defaultSounds[0], (std::pair<int, std::string>{os::kRingtoneTypeAlarm, phone.mediaStoreUri}));
  EXPECT_TRUE(world_.logged("Set alarm thành công! URI: " + phone.mediaStoreUri));
  EXPECT_TRUE(toast_->Completed->activeSelf());
}

}  // namespace
}  // namespace mb
