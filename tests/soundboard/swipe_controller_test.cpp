// The grid's pager: offline page buttons, the arrows and the rating prompt count.
#include <gtest/gtest.h>

#include "core/player_data.h"
#include "grid_world.h"

namespace mb {
namespace {

using testing::GridWorld;
using testing::TempDir;

const engine::LocalDateTime kDay{2024, 3, 4, 10, 0, 0};

// Only the number buttons check the connection. With 84 memes in seven pages, clicks on 1 to 5
// open their page, while 6 and 7 raise the notice and leave the grid on 5.
TEST(SwipeController, OfflineNumbersSixAndSevenShowTheNoticeWhileTheArrowReachesThem) {
  TempDir dir;
  GridWorld world(dir, 84, kDay);
  world.grid->OnInitMeme();
  ASSERT_EQ(world.pager->pageNumberButtons.size(), 7u);
  core::ServiceScope offline(core::servicesWith({.reachable = false}));
  for (int p = 1; p <= 7; ++p) {
    // Hidden before each click, so a visible notice can only come from the click under test.
    world.notice->setActive(false);
    world.pager->pageNumberButtons[p - 1]->dispatchClick({});
    const bool blocked = p > 5;
    EXPECT_EQ(world.notice->activeSelf(), blocked) << p;
    EXPECT_EQ(world.grid->curPage, blocked ? 5 : p) << p;
  }
  world.notice->setActive(false);
  world.pager->NextPage();
  world.pager->NextPage();
  EXPECT_EQ(world.grid->curPage, 7);
  EXPECT_EQ(world.pager->curPage, 7);
  EXPECT_FALSE(world.notice->activeSelf());
  EXPECT_FALSE(world.pager->nextButton->interactable());
  // Called directly, past the disabled button: NextPage has to stop at the last page by itself.
  world.pager->NextPage();
  EXPECT_EQ(world.grid->curPage, 7);
}

TEST(SwipeController, EveryFourthOpenPageClickMayOpenTheRatingPromptOncePerRun) {
  TempDir dir;
  GridWorld world(dir, 84, kDay);
  world.grid->OnInitMeme();
  auto& rate = world.engine.create("PopupRate", &world.canvas);
  rate.setActive(false);
  PopupScreen::Instance()->PopupRate = &rate;
  core::ServiceScope online(core::servicesWith({.reachable = true}));
  // Pages 1, 2 and 3 give three counted clicks, so the one on 4 below is the fourth: it opens the
  // prompt and returns the count to 0.
  for (int p : {1, 2, 5, 6, 3}) world.pager->GoToPage(p);  // 5 and 6 are locked: not counted
  EXPECT_FALSE(rate.activeSelf());
  world.pager->GoToPage(4);
  EXPECT_TRUE(rate.activeSelf());
  EXPECT_TRUE(PlayerData::Instance().gameData.isShowRate);
  EXPECT_EQ(world.pager->_countClickPages_ForRate, 0);
  rate.setActive(false);
  // With isShowRate set, the fourth and eighth clicks open nothing and the count runs on to 8.
  for (int p : {1, 2, 3, 4, 1, 2, 3, 4}) world.pager->GoToPage(p);
  EXPECT_FALSE(rate.activeSelf());
  EXPECT_EQ(world.pager->_countClickPages_ForRate, 8);
}

TEST(SwipeController, GoToPageOutsideTheRangeChangesNothing) {
  TempDir dir;
  GridWorld world(dir, 25, kDay);
  world.grid->OnInitMeme();
  // Starts on the middle one of three pages, so clamping 0 to 1 or 4 to 3 would show as a change.
  world.pager->GoToPage(2);
  world.pager->GoToPage(0);
  world.pager->GoToPage(4);
  EXPECT_EQ(world.grid->curPage, 2);
  EXPECT_EQ(world.pager->curPage, 2);
}

}  // namespace
}  // namespace mb
