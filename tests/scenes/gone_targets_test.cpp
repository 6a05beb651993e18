// What a component points at may go while the component lives: a component, a scene object, one of a list
// of them, the grid behind the save popup's interface, or the component a button's listener calls back
// into. Each case destroys one on the real main scene, lets the frame free it, then uses what pointed at
// it: its handle reads as null and it does what it does without that part (with raw pointers and raw
// captures each case read freed memory: heap-use-after-free under ASan).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "core/main_use_info.h"
#include "core/notices.h"
#include "menus/hub_world.h"
#include "menus/popup_notification.h"
#include "menus/rate.h"
#include "soundboard/swipe_controller.h"
#include "platform/store/prefs.h"
#include "rewards/daily_bonus_calendar.h"

namespace mb {
namespace {

using testing::HubWorld;

struct GoneTarget {
  const char* tag;
  std::function<void(HubWorld&)> open;     // the popup, open
  std::function<void(HubWorld&)> destroy;  // what it points at, gone
  std::function<void(HubWorld&)> use;      // the popup, used
  std::function<void(HubWorld&)> check;    // what it did without it
};

void PrintTo(const GoneTarget& c, std::ostream* out) { *out << c.tag; }

void openSavePopup(HubWorld& w, int coins) {
  MainUseInfo::Instance().Coins(coins);
  w.tap("**/GridContainer/button_0/FunBtn/DownloadBtn");
  w.settle(2);
  ASSERT_TRUE(w.active("**/PopupSave"));
}

size_t filesSaved(const HubWorld& w) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(w.downloads.path()))
    count += entry.is_regular_file() ? 1 : 0;
  return count;
}

const GoneTarget kCases[] = {
    {"NoticePopup",
     [](HubWorld&) {},
     [](HubWorld& w) { w.hub().popupNotification->object().destroy(); },
     [](HubWorld&) { core::notices().ShowNotification("Title", "Message"); },
     [](HubWorld& w) {
       EXPECT_FALSE(w.hub().popupNotification);
       EXPECT_EQ(w.engine.find("**/PopupNotification"), nullptr);
     }},
    {"RatingStar",
     [](HubWorld& w) {
       w.hub().OnReviewFeedBackBtnClick();
       w.settle();
       ASSERT_TRUE(w.active("**/PopupRate"));
     },
     [](HubWorld& w) { w.engine.find("**/PopupRate/**/Star1")->destroy(); },
     [](HubWorld& w) { w.tap("**/PopupRate/**/Star3"); },
     [](HubWorld& w) {
       const Rate& rate = *w.hub().PopupRate->get<Rate>();
       ASSERT_EQ(rate.stars.size(), 5u);
       EXPECT_FALSE(rate.stars[0]);
       EXPECT_EQ(rate.stars[1]->color(), rate.selectTint);
       EXPECT_EQ(rate.stars[2]->color(), rate.selectTint);
       EXPECT_EQ(rate.stars[3]->color(), rate.defTint);
       EXPECT_EQ(store::prefs().getInt(Rate::HAS_RATED_KEY), 1);
       EXPECT_FALSE(w.active("**/PopupRate"));
     }},
    {"OutOfCoinPopup",
     [](HubWorld& w) { openSavePopup(w, 0); },
     [](HubWorld& w) { w.engine.find("**/PopupOutOfCoin")->destroy(); },
     [](HubWorld& w) { w.tap("**/PopupSave/**/downloadCoin"); },
     [](HubWorld& w) {
       EXPECT_TRUE(w.active("**/PopupSave"));
       EXPECT_EQ(MainUseInfo::Instance().Coins(), 0);
       EXPECT_EQ(filesSaved(w), 0u);
     }},
    {"GridBehindTheSavePopup",
     [](HubWorld& w) { openSavePopup(w, 10); },
     [](HubWorld& w) { w.engine.destroy(w.grid()); },
     [](HubWorld& w) { w.tap("**/PopupSave/**/downloadCoin"); },
     [](HubWorld& w) {
       EXPECT_EQ(MemeGridGen::instance(), nullptr);
       EXPECT_EQ(MainUseInfo::Instance().Coins(), 10) << "nothing saved, nothing charged";
       EXPECT_EQ(filesSaved(w), 0u);
       EXPECT_TRUE(w.active("**/PopupSave"));
     }},
};

// A button's listener that calls back into a component that went, or into one that points at a component
// that went.
const GoneTarget kListenerCases[] = {
    {"PagerGoneThenAPageNumberTapped",
     [](HubWorld&) {},
     [](HubWorld& w) { w.engine.destroy(*w.grid().swipeController); },
     [](HubWorld& w) { w.tap("**/Page2"); },
     [](HubWorld& w) {
       EXPECT_FALSE(w.grid().swipeController);
       EXPECT_EQ(w.grid().curPage, 1);
     }},
    {"GridGoneThenAPageTurned",
     [](HubWorld&) {},
     [](HubWorld& w) { w.engine.destroy(w.grid()); },
     [](HubWorld& w) { w.tap("**/Pager/**/NextButton"); },
     [](HubWorld& w) {
       const SwipeController* pager = w.engine.findComponent<SwipeController>();
       ASSERT_NE(pager, nullptr);
       EXPECT_EQ(pager->curPage, 1);
     }},
    {"GridGoneThenATileHeartTapped",
     [](HubWorld&) {},
     [](HubWorld& w) { w.engine.destroy(w.grid()); },
     [](HubWorld& w) { w.tap("**/GridContainer/button_0/FunBtn/FavouriteButton"); },
     [](HubWorld&) { EXPECT_FALSE((*MemeManagerData::Instance().memeElements)[0].isFavourite); }},
};

class GoneTargets : public ::testing::TestWithParam<GoneTarget> {};

TEST_P(GoneTargets, WhatPointedAtItReadsItAsNull) {
  const GoneTarget& c = GetParam();
  HubWorld world;
  store::prefs().setInt("COUNTDAY", 0);
  store::prefs().setInt("DAY1", 2);
  store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
  world.boot();
  world.settle();
  c.open(world);
  c.destroy(world);
  world.settle(2);  // the frame's end frees what was destroyed
  c.use(world);
  world.settle(2);
  c.check(world);
}

INSTANTIATE_TEST_SUITE_P(PopupTargets, GoneTargets, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.tag); });
INSTANTIATE_TEST_SUITE_P(ListenerTargets, GoneTargets, ::testing::ValuesIn(kListenerCases),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
}  // namespace mb
