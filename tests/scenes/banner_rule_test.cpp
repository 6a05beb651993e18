// The banner rule over every popup of the main scene, on the real "PlayScene": while a popup is open the
// bottom banner is hidden and the rectangle shows, nothing lies over any of the popup's buttons, and
// closing it gives the bottom banner back and hides the rectangle. The direct network is the desktop's
// house-ad network (its rectangle drawn on its own top layer), fed from a loopback server; the mediation
// network is scripted.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ads/ad_world.h"
#include "ads/advertisement_manager.h"
#include "ads/app_open_ad_manager.h"
#include "menus/hub_world.h"
#include "platform/net/http_client.h"
#include "platform/sdk/house/house_ad_network.h"
#include "platform/store/files.h"
#include "platform/store/prefs.h"
#include "platform/store/settings.h"
#include "platform/ui/button.h"
#include "rewards/daily_bonus_calendar.h"
#include "soundboard/meme_grid_gen.h"
#include "support/http_server.h"

namespace mb {
namespace {

using sdk::AdFormat;
using testing::HubWorld;

// Searched for under any parent by `rectangleShown()`. Its first segment is the same string as the
// names handed to `direct` below, so the two change together.
constexpr const char* kRectangle = "HouseAdsDirect/HouseAdRectangle";

// Nothing is decoded: bytes that begin with the four PNG signature bytes give a blank 300 x 250
// picture whatever size the file has, and anything else gives null.
ui::PictureRef anyPicture(const std::string& bytes) {
  return bytes.rfind("\x89PNG", 0) == 0 ? std::make_shared<ui::Picture>(300, 250) : nullptr;
}

// The hub's world with both ad networks installed and started, the day's bonus taken.
class BannerWorld : public HubWorld {
 public:
  // The members are built before this body runs, so the services are already installed when the
  // managers start. The prefs and settings come before `init()`, `OnInit()` and `boot()` so that
  // all of them start from this state.
  BannerWorld() {
    store::prefs().setInt("FIRSTGAME", 1);
    store::prefs().setInt("COUNTDAY", 0);
    store::prefs().setInt("DAY1", 2);
    store::prefs().setInt("LASTDATE", dailybonus::DateStamp(kToday));
    // A file that cannot be read skips the load, and the load's own result is dropped, so neither
    // stops the set-up here.
    if (auto text = store::files::readText(testing::appAssets() / "settings.json")) (void)store::settings().loadJson(*text);
    AdvertisementManager::Instance().init();
    AppOpenAdManager::Instance().OnInit();
    boot();
    settle(3);
  }
  // The body runs before any member is destroyed, so the restore happens with the services still
  // installed.
  ~BannerWorld() { saved.restore(); }

  // The rectangle is a real object in the scene and is looked up there; the bottom banner is known
  // only to the scripted network, which is asked instead.
  bool rectangleShown() const { return active("**/" + std::string(kRectangle)); }
  bool bannerShown() const { return mediation.onScreen(AdFormat::Banner); }

  // Frames until `done`, waiting for the loopback server in between; false after 10 s of real time.
  bool runUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // The client's poster queues its work first and takes this mutex to count it afterwards.
      // Work queued before the `pending()` check skips the wait, and work queued after it changes
      // `posted_` once the wait releases the mutex, so no arrival is slept through. The 20 ms cap
      // keeps frames coming when nothing arrives.
      std::unique_lock lock(mutex_);
      const uint64_t seen = posted_;
      if (engine.mainQueue().pending() == 0)
        arrived_.wait_for(lock, std::chrono::milliseconds(20), [&] { return posted_ != seen; });
      // The client's poster locks the same mutex, so holding it through the frames would block an
      // arriving reply.
      lock.unlock();
      settle();
    }
    // Asked once more, so a condition met by the last frame before the deadline still counts.
    // `done` is called repeatedly and must not change what it tests.
    return done();
  }

 private:
  testing::RemoteValues saved;
  // Declared before `http_`, whose callback uses all three: members are destroyed in reverse
  // order, so the client goes first.
  std::mutex mutex_;
  std::condition_variable arrived_;
  uint64_t posted_ = 0;
  // Unlike the client's poster, this one does not count or notify; `runUntil` sees its work
  // through `pending()`.
  sdk::Post post_ = [this](std::function<void()> work) { engine.mainQueue().post(std::move(work)); };
  testing::HttpServer server_{[](httplib::Server& s) {
    s.set_mount_point("/houseads", (testing::sourceDir() / "content" / "houseads").string());
  }};
  net::HttpClient http_{[this](std::function<void()> work) {
    engine.mainQueue().post(std::move(work));
    std::lock_guard lock(mutex_);
    ++posted_;
    arrived_.notify_all();
  }};

 public:
  // These stand below the private members because initialisation follows declaration order and
  // they are built from `post_`, `http_` and `server_`.
  sdk::ScriptedAdNetwork mediation{post_};
  // The URL's `/houseads/` is the mount point given to `server_`.
  sdk::HouseAdNetwork direct{{engine, http_, anyPicture, [](const std::string&) {}},
                             {server_.url("/houseads/"), 5, "", "HouseAdsDirect", "HouseAdsDirect", 1001}};
  sdk::ScriptedRemoteConfig remote{post_};
  sdk::RecordingAnalytics analytics;
  sdk::RecordingAttribution attribution;
  sdk::RecordingAppEvents appEvents;
  sdk::RecordingCrashReporter crashes;
  // Last, since it takes the addresses of the members above; it is also the first to be destroyed,
  // before anything it points at.
  core::ServiceScope installed{core::servicesWith(
      {.reachable = true, .sdk = {&mediation, &direct, &remote, &analytics, &attribution, &appEvents, &crashes}})};
};

// The interactable buttons of a popup that a press at their centre would not reach first; `checked`
// counts the buttons looked at.
std::vector<std::string> coveredButtons(BannerWorld& world, engine::SceneObject& popup, int& checked) {
  // Paths start at the popup's children, and a button on the popup object itself is not looked at.
  // `checked` is added to, not reset, so the caller sets it to zero.
  std::vector<std::string> covered;
  std::function<void(engine::SceneObject&, const std::string&)> visit = [&](engine::SceneObject& o,
                                                                            const std::string& path) {
    // An inactive object ends the walk for its whole subtree, while a button that is merely not
    // interactable is passed over and its children are still visited.
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    if (auto* button = o.get<ui::Button>(); button && button->interactable()) {
      ++checked;
      if (!world.input.uncovered(o)) covered.push_back(path);
    }
    for (engine::SceneObject* child : o.children()) visit(*child, path + "/" + child->name());
  };
  for (engine::SceneObject* child : popup.children()) visit(*child, child->name());
  return covered;
}

struct PopupCase {
  // Becomes the test's name, so it must be unique and made of letters and digits only, as
  // GoogleTest requires.
  const char* name;
  const char* popup;
  std::function<void(BannerWorld&)> open;
  std::function<void(BannerWorld&)> close;
};

void tap(const std::string& path, BannerWorld& w) { w.tap(path); }

class BannerRule : public ::testing::TestWithParam<PopupCase> {};

TEST_P(BannerRule, AnOpenPopupHasTheRectangleClearOfItsButtonsAndClosingRestoresTheBanner) {
  const PopupCase& c = GetParam();
  BannerWorld world;
  // Without the banner up first, finding it hidden later would prove nothing.
  ASSERT_TRUE(world.runUntil([&] { return world.bannerShown() && !world.rectangleShown(); }));

  c.open(world);
  ASSERT_TRUE(world.active(c.popup)) << "the popup opens";
  // The popup is expected at once, but the rectangle may need replies from the loopback server, so
  // it is waited for. The buttons are checked after it, when it is there to cover them.
  EXPECT_TRUE(world.runUntil([&] { return world.rectangleShown(); })) << "the rectangle shows";
  EXPECT_FALSE(world.bannerShown()) << "the bottom banner is hidden";
  int checked = 0;
  EXPECT_EQ(coveredButtons(world, *world.engine.find(c.popup), checked), std::vector<std::string>{});
  // An empty list of covered buttons also results from finding no buttons at all; this rules that
  // out.
  EXPECT_GT(checked, 0);

  c.close(world);
  // No wait on the server here: the banner has to be back within these frames.
  world.settle(2);
  EXPECT_FALSE(world.active(c.popup));
  EXPECT_FALSE(world.rectangleShown());
  EXPECT_TRUE(world.bannerShown());
}

// Most cases go through taps, as a user would; the rating and the notice are opened by calls on
// the hub. The locked page's popup is closed by tapping another page number, not a button of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Popups, BannerRule,
    ::testing::Values(
        PopupCase{"OutOfCoin", "**/PopupOutOfCoin", [](BannerWorld& w) { tap("**/Header/CoinBtn", w); },
                  [](BannerWorld& w) { tap("**/PopupOutOfCoin/**/CloseBtn", w); }},
        PopupCase{"Settings", "**/PopupSetting", [](BannerWorld& w) { tap("**/Tabs/SettingBtn", w); },
                  [](BannerWorld& w) { tap("**/PopupSetting/**/CloseBtn", w); }},
        PopupCase{"Rating", "**/PopupRate", [](BannerWorld& w) { w.hub().OnReviewFeedBackBtnClick(); },
                  [](BannerWorld& w) { tap("**/PopupRate/**/CloseBtn", w); }},
        PopupCase{"Notice", "**/PopupNotification", [](BannerWorld& w) { w.hub().ShowNotification("Title", "Text"); },
                  [](BannerWorld& w) { tap("**/PopupNotification/**/CloseBtn", w); }},
        PopupCase{"Save", "**/PopupSave", [](BannerWorld& w) { tap("**/GridContainer/button_1/FunBtn/DownloadBtn", w); },
                  [](BannerWorld& w) { tap("**/PopupSave/**/CloseBtn", w); }},
        PopupCase{"SetRingTone", "**/PopupSetRingTone",
                  [](BannerWorld& w) { tap("**/GridContainer/button_1/FunBtn/SetRingtone", w); },
                  [](BannerWorld& w) { tap("**/PopupSetRingTone/**/CloseBtn", w); }},
        PopupCase{"LanguageFromTheMenu", "**/PopupLanguageDropDown",
                  [](BannerWorld& w) {
                    // The language button lies under the slide menu, so the menu is opened before
                    // the tap.
                    w.openMenu();
                    tap("**/SlideMenu/**/LangugeBtn", w);
                  },
                  [](BannerWorld& w) { tap("**/PopupLanguageDropDown/**/NextBtn", w); }},
        PopupCase{"LockedPage", "**/PopupReward", [](BannerWorld& w) { tap("**/PageNumberParent/Page5", w); },
                  [](BannerWorld& w) { tap("**/PageNumberParent/Page4", w); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mb
