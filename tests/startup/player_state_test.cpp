// The shared player state: the singleton base, the wallet, the stored flags and the version check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_use_info.h"
#include "core/player_data.h"
#include "platform/engine/runtime.h"
#include "platform/store/prefs.h"
#include "startup/app_environment.h"
#include "startup/version_check.h"

namespace mb {
namespace {

// The members are built in this order and destroyed in reverse: the environment stands before the
// engine starts and goes after it, and the runner needs an engine to drive.
struct PlayerStateTest : ::testing::Test {
  testing::AppEnvironment env;
  engine::Engine engine;
  engine::VirtualClockRunner run{engine};

  // Counts root objects only. A count can show a second object of the same name, which a lookup by
  // name would hide.
  size_t objectsNamed(const std::string& name) const {
    size_t count = 0;
    for (auto* root : engine.roots()) count += root->name() == name ? 1 : 0;
    return count;
  }
};

TEST_F(PlayerStateTest, InstanceCreatesOneObjectNamedAfterTheType) {
  MainUseInfo& first = MainUseInfo::Instance();
  EXPECT_EQ(&MainUseInfo::Instance(), &first);
  run.frames(1);
  EXPECT_EQ(objectsNamed("MainUseInfo"), 1u);
  EXPECT_EQ(engine.find("MainUseInfo"), &first.object());
}

TEST_F(PlayerStateTest, SecondComponentLosesItsObjectAndTheFirstKeepsItsState) {
  MainUseInfo& first = MainUseInfo::Instance();
  first.Coins(12);
  auto& duplicate = engine.create("Duplicate");
  // A second component of the type costs its whole object: after one frame the lookup by name
  // finds nothing, while the first instance keeps its 12 coins.
  duplicate.add<MainUseInfo>();
  run.frames(1);
  EXPECT_EQ(engine.find("Duplicate"), nullptr);
  EXPECT_EQ(&MainUseInfo::Instance(), &first);
  EXPECT_EQ(first.Coins(), 12);
}

TEST_F(PlayerStateTest, FirstLaunchStoresThirtyCoinsAndAStoredZeroStaysZero) {
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 30);
  EXPECT_EQ(store::prefs().getInt("COIN", -1), 30) << "in the store before any screen reads it";

  // Init() reads the store again. A stored 0 must not pass for a missing key, or a player who
  // spent everything would get the 30 starting coins once more.
  store::prefs().setInt("COIN", 0);
  MainUseInfo::Instance().Init();
  EXPECT_EQ(MainUseInfo::Instance().Coins(), 0);
}

TEST_F(PlayerStateTest, CoinsWriteRaisesTheEventBeforeStoring) {
  MainUseInfo& wallet = MainUseInfo::Instance();
  wallet.Coins(5);
  EXPECT_EQ(store::prefs().getInt("COIN"), 5) << "stored without a subscriber too";

  std::vector<std::pair<int, int>> seen;  // (event value, stored value at that moment)
  wallet.OnCoinsChanged.subscribe([&](int coins) { seen.push_back({coins, store::prefs().getInt("COIN")}); });
  // 5 - 10 gives -5. The handler notes the pair {-5, 5}: the event already carries the new balance
  // while the store still holds the old one.
  wallet.Coins(wallet.Coins() - 10);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-5, 5}})) << "not clamped; raised, then stored";
  EXPECT_EQ(store::prefs().getInt("COIN"), -5);
}

TEST_F(PlayerStateTest, StoredFlagsAndLanguageIndex) {
  // Both flags are stored before this test first asks for the instance, so they are there to be
  // read when it comes up.
  store::prefs().setInt("isRate", 1);
  store::prefs().setInt("isShowRate", 1);
  PlayerData& player = PlayerData::Instance();
  EXPECT_TRUE(player.gameData.isRate);
  EXPECT_TRUE(player.gameData.isShowRate);
  EXPECT_EQ(player.OrderLanguge(), -1);
  player.OrderLanguge(3);
  EXPECT_EQ(store::prefs().getInt("LANGUAGE"), 3);
  EXPECT_EQ(player.OrderLanguge(), 3);
}

TEST_F(PlayerStateTest, VersionCheckWipesTheStoreUnlessTheVersionMatches) {
  struct Case {
    const char* stored;  // null: no "Version" key
    bool wipes;
  };
  // The comparison is exact: "1.0.0 " with its trailing space wipes just as an older, blank or
  // absent version does.
  const Case cases[] = {{nullptr, true}, {"", true}, {" \t", true}, {"1.0.0 ", true}, {"0.9", true}, {"1.0.0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::string("\"") + c.stored + "\"" : "absent");
    store::prefs().deleteAll();
    if (c.stored) store::prefs().setString("Version", c.stored);
    store::prefs().setInt("COIN", 7);
    // The log keeps growing across the cases, so each case counts only the lines added after this
    // point.
    size_t before = env.logLines().size();

    EXPECT_EQ(VersionCheck::CheckVersion("1.0.0"), c.wipes);

    EXPECT_EQ(store::prefs().hasKey("COIN"), !c.wipes);
    // The null case wipes, so the null pointer is never the one compared.
    EXPECT_EQ(store::prefs().getString("Version"), c.wipes ? "1.0.0" : c.stored);
    auto lines = env.logLines();
    ASSERT_EQ(lines.size() - before, c.wipes ? 1u : 0u);
    if (c.wipes) {
      // rfind from position 0 matches only at the start, so this tests the prefix of the line.
      EXPECT_EQ(lines.back().rfind("[error]", 0), 0u);
    }
  }
}

// The integer 2 matches "2" and the float 2.5 matches "2.5". False means nothing was wiped, which
// the 7 coins left in the store confirm.
TEST_F(PlayerStateTest, VersionCheckReadsAVersionOfAnotherTypeAsItsText) {
  store::prefs().deleteAll();
  store::prefs().setInt("Version", 2);
  store::prefs().setInt("COIN", 7);
  EXPECT_FALSE(VersionCheck::CheckVersion("2"));
  EXPECT_EQ(store::prefs().getInt("COIN"), 7);
  store::prefs().setFloat("Version", 2.5f);
  EXPECT_FALSE(VersionCheck::CheckVersion("2.5"));
  EXPECT_EQ(store::prefs().getInt("COIN"), 7);
}

}  // namespace
}  // namespace mb
