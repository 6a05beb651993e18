/*
 * Checks which entries the cache gives up, in what order, and that its running weight stays right.
 * Most tests use a bound of 100 with items that state their own bytes and whether they are held,
 * and record what the eviction callback receives. The last one leaves out the weight and held
 * functions, so the bound counts entries.
 */
#include "platform/render/lru.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb::render {
namespace {

struct Item {
  size_t bytes = 0;
  bool held = false;
};

struct Weighed {
  std::vector<size_t> evicted;  // the bytes of each evicted item, in order
  // The callback captures this, so a Weighed must stay where it was built. The evicted list is
  // declared first and therefore outlives the cache that writes to it.
  LruCache<int, Item> cache{
      100, [this](Item& i) { evicted.push_back(i.bytes); }, [](const Item& i) { return i.bytes; },
      [](const Item& i) { return i.held; }};
};

TEST(LruCache, ByWeightTheLeastRecentlyUsedGoFirst) {
  Weighed w;
  w.cache.insert(1, {40});
  w.cache.insert(2, {40});
  ASSERT_TRUE(w.cache.find(1));  // 2 is now the oldest
  // The third item brings the weight to 120, over 100, so item 2 goes and 80 remains.
  w.cache.insert(3, {40});
  EXPECT_EQ(w.evicted, std::vector<size_t>{40});
  EXPECT_FALSE(w.cache.contains(2));
  EXPECT_TRUE(w.cache.contains(1));
  EXPECT_EQ(w.cache.weight(), 80u);
}

TEST(LruCache, HeldEntriesStayOverTheBoundUntilLetGo) {
  Weighed w;
  for (int k = 0; k < 4; ++k) w.cache.insert(k, {40, true});
  EXPECT_EQ(w.cache.size(), 4u);
  EXPECT_EQ(w.cache.weight(), 160u);
  EXPECT_TRUE(w.evicted.empty());
  for (int k = 0; k < 4; ++k) w.cache.find(k)->held = false;
  // The bound is unchanged, but setting it trims: 160 falls to 120 and then to 80, taking keys 0
  // and 1, the oldest.
  w.cache.setCapacity(100);  // trims now
  EXPECT_EQ(w.cache.weight(), 80u);
  EXPECT_FALSE(w.cache.contains(0));
  EXPECT_FALSE(w.cache.contains(1));
}

TEST(LruCache, TheNewestEntryStaysWhateverItWeighs) {
  Weighed w;
  w.cache.insert(1, {30});
  // The weight reaches 530; dropping item 1 leaves 500, still over the bound, and the new entry is
  // kept all the same.
  w.cache.insert(2, {500});
  EXPECT_EQ(w.cache.size(), 1u);
  EXPECT_TRUE(w.cache.contains(2));
  EXPECT_EQ(w.cache.weight(), 500u);
}

TEST(LruCache, ReplacingAndErasingKeepTheWeightRight) {
  Weighed w;
  w.cache.insert(1, {10});
  w.cache.insert(2, {20});
  w.cache.insert(1, {30});
  EXPECT_EQ(w.cache.weight(), 50u);
  w.cache.eraseIf([](const Item& i) { return i.bytes == 20; });
  EXPECT_EQ(w.cache.weight(), 30u);
  // The callback gets the replaced value (10) as well as the erased one (20), so a value that owns
  // something can be released on either path.
  EXPECT_EQ(w.evicted, (std::vector<size_t>{10, 20}));
  w.cache.clear();
  EXPECT_EQ(w.cache.weight(), 0u);
}

TEST(LruCache, WithoutWeightsTheBoundCountsEntries) {
  std::vector<std::string> evicted;
  LruCache<std::string, std::string> cache(2, [&](std::string& v) { evicted.push_back(v); });
  cache.insert("a", "A");
  cache.insert("b", "B");
  cache.insert("c", "C");
  EXPECT_EQ(evicted, std::vector<std::string>{"A"});
  EXPECT_EQ(cache.weight(), 2u);
}

}  // namespace
}  // namespace mb::render
