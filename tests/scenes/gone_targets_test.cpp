// What an open popup points at may go while it is open: a component, a scene object, one of a list of
// them, or the grid behind the save popup's interface. Each case destroys one on the real main scene, lets
// the frame free it, then uses the popup: the popup's handle reads as null and the popup does what it does
// without that part (with raw pointers each case read freed memory: heap-use-after-free under ASan).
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

class GoneTargets : public ::testing::TestWithParam<GoneTarget> {};

TEST_P(GoneTargets, TheOpenPopupReadsItAsNull) {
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

INSTANTIATE_TEST_SUITE_P(Targets, GoneTargets, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
}  // namespace mb
