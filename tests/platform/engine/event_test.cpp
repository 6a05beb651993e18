/*
 * Checks that a handler removed during a raise is no longer called in it and that one added waits
 * for a later raise.
 */
#include <gtest/gtest.h>

#include "platform/engine/event.h"

namespace {

TEST(EventTest, HandlersChangedDuringARaiseTakeEffectSafely) {
  mb::Event<int> changed;
  std::vector<std::string> heard;
  // Declared ahead and captured by reference, because the first handler needs an id that exists
  // only after the second subscribe.
  mb::Event<int>::Id second = 0;
  changed.subscribe([&](int v) {
    heard.push_back("first " + std::to_string(v));
    changed.unsubscribe(second);  // like a handler that destroys another listener's owner
    changed.subscribe([&](int w) { heard.push_back("late " + std::to_string(w)); });
  });
  second = changed.subscribe([&](int v) { heard.push_back("second " + std::to_string(v)); });
  changed(1);
  EXPECT_EQ(heard, std::vector<std::string>{"first 1"});
  heard.clear();
  changed.clear();
  EXPECT_FALSE(changed.hasSubscribers());
  changed(2);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
