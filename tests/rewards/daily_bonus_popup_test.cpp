// The daily bonus popup and the coin fly-in on the real "PlayScene": claims by closing and by tapping, the
// countdown, the credit that survives a quit, and the burst timing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/installed.h"
#include "core/main_use_info.h"
#include "core/pref_keys.h"
#include "menus/hub_world.h"
#include "platform/store/prefs.h"
#include "platform/ui/shine.h"
#include "rewards/coin_credit.h"
#include "rewards/daily_bonus_calendar.h"
#include "rewards/popup_daily_bonus.h"

namespace mb {
namespace {

using testing::HubWorld;

int prefInt(const char* key) { return store::prefs().getInt(key, 0); }

struct DailyBonusPopup : ::testing::Test {
  HubWorld world;

  // Preferences that a test depends on must be set before this call, because the scene reads the
  // calendar as it starts.
  void start() {
    world.boot();
    world.settle(2);
  }
  PopupDailyBonus& popup() { return *PopupDailyBonus::Instance(); }
  // Days count from 1 and children from 0, so day(7) is child 6. Valid only once the scene is up
  // and the popup instance exists.
  DayButton& day(int n) { return *popup().Bonus->children()[n - 1]->get<DayButton>(); }
  // Looks at the whole chain of parents, so an active object inside a hidden popup does not count
  // as shown.
  bool shown(engine::SceneObject* o) { return o && o->activeInHierarchy(); }
  std::string coinLabel() { return world.hub().CoinTxt->text(); }
  // Coins in flight are the children of CoinReward; each one leaves the list when it lands.
  size_t flyingCoins() { return world.hub().CoinReward->children().size(); }
};

TEST_F(DailyBonusPopup, FirstRunClosingPaysDayOneOnceTheCoinsLand) {
  start();
  ASSERT_TRUE(world.active("**/PopupDailyBonus"));
  EXPECT_EQ(day(1)._state, 1);
  EXPECT_TRUE(day(1).object().get<ui::Shine>()->enabled());
  EXPECT_TRUE(shown(popup().X3Coin));
  EXPECT_FALSE(shown(popup().NextTimeObj));

  // Closing with a claimable day claims it. State and pending coins are stored in the same tap,
  // while the balance waits for the animation.
  world.tap("**/PopupDailyBonus/**/CloseBtn");
  EXPECT_EQ(prefInt("DAY1"), 2) << "claimed at once";
  EXPECT_EQ(prefInt(coincredit::PENDING_COINS), 10) << "and the coins stored as pending at once";
  EXPECT_EQ(flyingCoins(), 5u);
  // The credit comes 1.5 s after the claim: at 1.4 s the label still reads 30, at 1.6 s it reads
  // 30 + 10 = 40.
  world.run.seconds(1.4);
  EXPECT_EQ(coinLabel(), "30") << "the label waits for the coins";
  EXPECT_TRUE(world.active("**/PopupDailyBonus"));

  world.run.seconds(0.2);
  world.settle();
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 40);
  EXPECT_EQ(coinLabel(), "40");
  EXPECT_EQ(prefInt(coincredit::PENDING_COINS), 0);
  EXPECT_EQ(prefInt("FIRSTGAME"), 1);
  EXPECT_FALSE(world.active("**/PopupDailyBonus"));
  EXPECT_EQ(flyingCoins(), 0u) << "every coin landed and went";
}

TEST_F(DailyBonusPopup, ReopenedTheSameDayShowsTheCheckAndTheCountdown) {
  start();
  world.tap("**/PopupDailyBonus/**/CloseBtn");
  // Longer than the 1.5 s flight, so the credit is paid and the popup has closed before it is
  // opened again.
  world.run.seconds(2);
  // Ties the wall clock to the engine's present time. It is still 4 March, so the calendar shows a
  // countdown, with 30 s left to midnight.
  world.engine.clock().set({2024, 3, 4, 23, 59, 30}, world.engine.time().unscaledTime);
  world.hub().OnDailyBonusBtnClick();
  world.settle(2);

  EXPECT_TRUE(shown(day(1).Checked));
  EXPECT_FALSE(shown(popup().X3Coin));
  EXPECT_TRUE(shown(popup().NextTimeObj));
  EXPECT_EQ(popup().NextTimeTxt->text(), "00:00:30");

  // Tapping the claimed day does nothing more.
  world.tap("**/PopupDailyBonus/**/Day1");
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 40);
  EXPECT_EQ(prefInt(coincredit::PENDING_COINS), 0);
}

TEST_F(DailyBonusPopup, ATapClaimsTheDayAndTheTripleIsGone) {
  start();
  world.tap("**/PopupDailyBonus/**/Day2");  // upcoming: ignored
  EXPECT_EQ(flyingCoins(), 0u);
  world.tap("**/PopupDailyBonus/**/Day1");
  EXPECT_EQ(prefInt("DAY1"), 2);
  EXPECT_FALSE(shown(popup().X3Coin));
  EXPECT_TRUE(shown(popup().NextTimeObj));
  // The popup redraws itself in place after a tap: the triple, which needs a claimable day, gives
  // way to the countdown, and the day stops shining.
  EXPECT_FALSE(day(1).object().get<ui::Shine>()->enabled());
  world.run.seconds(1.6);
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 40);
  EXPECT_TRUE(world.active("**/PopupDailyBonus")) << "a tap claim leaves the popup open";
  world.tap("**/PopupDailyBonus/**/CloseBtn");
  EXPECT_FALSE(world.active("**/PopupDailyBonus"));
  // The close button claims only a claimable day; here the day is already claimed, so the balance
  // stays at 40.
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 40);
}

TEST_F(DailyBonusPopup, DaySevenPaysOnceAndTheDayAfterEveryDayIsPast) {
  // Sets up the evening of day 6: days 1 to 5 are past, day 6 is claimed (index 5), and the last
  // date is 3 March. The world starts on 4 March, so day 7 opens.
  store::prefs().setInt("COUNTDAY", 5);
  for (int d = 1; d <= 5; ++d) store::prefs().setInt(prefkeys::DAY(d), -1);
  store::prefs().setInt("DAY6", 2);
  store::prefs().setInt("LASTDATE", dailybonus::DateStamp({2024, 3, 3, 9, 0, 0}));
  start();
  ASSERT_TRUE(world.active("**/PopupDailyBonus"));
  EXPECT_EQ(day(7)._state, 1);
  EXPECT_EQ(day(7).object().get<ui::Image>()->color(), popup().Day7Active.tint);

  world.tap("**/PopupDailyBonus/**/Day7");
  EXPECT_FALSE(shown(popup().X3Coin)) << "no triple after the claim";
  EXPECT_FALSE(shown(popup().NextTimeObj)) << "no countdown on day 7";
  world.run.seconds(1.6);
  // Day 7 pays 100 on top of the 30 at the start.
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 130);

  // On the next date nothing is due, so the popup has to be opened by its button. Every day shows
  // as past, and tapping all seven pays nothing.
  world.engine.clock().set({2024, 3, 5, 9, 0, 0}, world.engine.time().unscaledTime);
  EXPECT_FALSE(PopupDailyBonus::IsBonusDue(world.engine.localNow()));
  world.hub().OnDailyBonusBtnClick();
  world.settle(2);
  for (int d = 1; d <= 7; ++d) {
    EXPECT_TRUE(shown(day(d).OffBonus)) << d;
    world.tap("**/PopupDailyBonus/**/Day" + std::to_string(d));
  }
  world.run.seconds(2);
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 130);
  EXPECT_FALSE(PopupDailyBonus::IsBonusDue(world.engine.localNow()));
}

TEST_F(DailyBonusPopup, AQuitInsideTheCreditWindowKeepsTheCoins) {
  // Declared before the store so that the folder outlives the open file in it.
  testing::TempDir data;
  testing::InstalledPrefs kept(data / "prefs.db");
  // The world was built on another store; the balance has to be set up again from this one.
  MainUseInfo::Instance().Init();
  start();
  world.tap("**/PopupDailyBonus/**/CloseBtn");
  // A third of the way through the 1.5 s, so the coins are pending but not yet in the balance.
  world.run.seconds(0.5);
  {
    // A second handle on the same file sees what has really been written, not what the running
    // store holds in memory. The block closes it before the store is reopened.
    store::Prefs onDisk = store::Prefs::open(data / "prefs.db");
    EXPECT_EQ(onDisk.getInt("COIN"), 30);
    EXPECT_EQ(onDisk.getInt(coincredit::PENDING_COINS), 10) << "the credit is on disk before the coins land";
  }

  // The next start: the store as it was on disk, the main scene again.
  world.engine.registerScene("Elsewhere", [](engine::Engine& e) { e.create("Nothing"); });
  // Leaving the scene drops the popup and the coins in flight, as a quit would.
  world.engine.loadScene("Elsewhere");
  world.run.frames(1);
  kept.reopen();
  MainUseInfo::Instance().Init();
  world.engine.loadScene(kPlayScene);
  world.settle(2);
  // The start moves the pending coins into the balance: 30 + 10 = 40.
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 40);
  EXPECT_EQ(coinLabel(), "40");
  world.run.seconds(2);
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 40) << "the landing of the earlier run pays nothing twice";
}

TEST_F(DailyBonusPopup, ABurstStartsItsCoinsEvenlyAndEachFliesOneSecond) {
  // Today is marked as claimed, so no daily bonus opens and the only coins in flight are those
  // this test spawns.
  store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
  store::prefs().setInt("DAY1", 2);
  start();
  PopupScreen& hub = world.hub();
  // Zero coins still return the full 1.5 s, so a caller may wait on the result whatever the count.
  EXPECT_FLOAT_EQ(hub.SpawnCoin(0, hub.CoinImg), 1.5f);
  EXPECT_EQ(flyingCoins(), 0u);

  EXPECT_FLOAT_EQ(hub.SpawnCoin(15, hub.CoinImg), 1.5f);
  std::vector<engine::SceneObject*> coins = hub.CoinReward->children();
  ASSERT_EQ(coins.size(), 15u);
  // Each coin is full size exactly when it sets off: coin i after i/30 s.
  EXPECT_EQ(coins[0]->rect().scale.x, 1.f) << "the first coin is full size at once";
  // Coins waiting for their turn are held at a tenth of their size, which makes reaching full size
  // a usable sign of setting off.
  EXPECT_EQ(coins[1]->rect().scale.x, 0.1f);
  // Coins start 1/30 s apart, which is 8 of these steps, so neighbouring starts fall in clearly
  // different frames.
  constexpr double kStep = 1.0 / 240;
  engine::VirtualClockRunner fine(world.engine, kStep);
  // -1 marks a coin not yet seen at full size. The first is already full before any frame runs, so
  // its time is set by hand.
  std::vector<double> fullAt(coins.size(), -1);
  fullAt[0] = 0;
  const double start = world.engine.time().unscaledTime;
  // 240 steps make one second, enough for the last start at 14/30 s, about 0.47 s. The first coin
  // may land within that second, hence the check for destroyed coins before reading a scale.
  for (int frame = 0; frame < 240; ++frame) {
    fine.frames(1);
    for (size_t i = 0; i < coins.size(); ++i)
      if (fullAt[i] < 0 && !coins[i]->isDestroyed() && coins[i]->rect().scale.x == 1.f)
        fullAt[i] = world.engine.time().unscaledTime - start;
  }
  // The tolerance of one and a half steps, 6.25 ms, allows for a start being seen only at the next
  // frame.
  for (size_t i = 0; i < coins.size(); ++i) EXPECT_NEAR(fullAt[i], static_cast<double>(i) / 30, 1.5 * kStep) << i;
  world.run.seconds(0.6);
  EXPECT_EQ(flyingCoins(), 0u) << "the last coin lands 1.5 s after the call";
}

}  // namespace
}  // namespace mb
