/*
 * Holds one pending tick and moves it on by gap(), which the count of still frames sets.
 */
#include "platform/render/frame_pacer.h"

namespace mb::render {

FramePacer::Clock::time_point FramePacer::nextTick(Clock::time_point now) {
  if (!tick_ || now > *tick_ + gap()) tick_ = now + gap();
  return *tick_;
}

void FramePacer::reached() {
  if (tick_) *tick_ += gap();
}

void FramePacer::framePainted(bool painted) {
  if (painted)
    leaveIdle();
  else if (still_ < kFramesBeforeIdle)
    ++still_;
}

void FramePacer::leaveIdle() {
  // Four periods ahead becomes one; gap() must be read before still_ is cleared.
  if (still_ >= kFramesBeforeIdle && tick_) *tick_ -= gap() - period_;  // the full rate from the next tick on
  still_ = 0;
}

}  // namespace mb::render
