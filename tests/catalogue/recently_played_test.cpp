// The recently played list: newest first, a replay moves to the front, 30 at most, kept in the store
// across a restart, and a stored text with blanks or repeats reads cleanly.
#include "catalogue/recently_played.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/installed.h"
#include "platform/store/prefs.h"
#include "support/testing.h"

namespace mb {
namespace {

using Paths = std::vector<std::string>;

struct RecentlyPlayed : ::testing::Test {
  testing::TempDir dir;
  testing::InstalledPrefs kept{dir / "prefs.db"};
  void open() { kept.reopen(); }
};

TEST_F(RecentlyPlayed, NewestFirstAndAReplayMovesToTheFront) {
  EXPECT_EQ(recent::Load(), Paths{});
  for (const char* path : {"Sound/a", "Sound/b", "Sound/c"}) recent::Played(path);
  EXPECT_EQ(recent::Load(), (Paths{"Sound/c", "Sound/b", "Sound/a"}));
  recent::Played("Sound/a");
  EXPECT_EQ(recent::Load(), (Paths{"Sound/a", "Sound/c", "Sound/b"}));
  recent::Played("Sound/a");
  EXPECT_EQ(recent::Load(), (Paths{"Sound/a", "Sound/c", "Sound/b"}));
}

TEST_F(RecentlyPlayed, KeepsTheLastThirtyAcrossARestart) {
  for (int i = 0; i < 35; ++i) recent::Played("Sound/m" + std::to_string(i));
  open();  // a new run reads the file
  Paths stored = recent::Load();
  ASSERT_EQ(stored.size(), 30u);
  EXPECT_EQ(stored.front(), "Sound/m34");
  EXPECT_EQ(stored.back(), "Sound/m5");
}

TEST_F(RecentlyPlayed, ReadsAStoredTextWithBlanksAndRepeatsCleanly) {
  store::prefs().setString(recent::kRecentMemes, "\nSound/a\n\nSound/b\nSound/a\n");
  EXPECT_EQ(recent::Load(), (Paths{"Sound/a", "Sound/b"}));
  recent::Played("");
  recent::Played("two\nlines");
  EXPECT_EQ(recent::Load(), (Paths{"Sound/a", "Sound/b"}));
}

}  // namespace
}  // namespace mb
