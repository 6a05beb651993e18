#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/screen.h"

namespace mb::render {
namespace {

// A press that arrives while the loop waits for its tick ends the wait, and stays queued for the
// event pump that follows.
TEST(FrameWait, PendingInputEndsTheWaitAndStaysQueued) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  auto screen = Screen::openWindow({.title = "wait", .width = 64, .height = 64, .software = true});
  ASSERT_TRUE(screen);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 10;
  press.button.y = 20;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  EXPECT_TRUE(screen->waitForNextFrame());
  SDL_Event queued{};
  ASSERT_EQ(SDL_PollEvent(&queued), 1);
  EXPECT_EQ(queued.type, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(queued.button.y, 20);
}

}  // namespace
}  // namespace mb::render
