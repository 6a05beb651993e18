// Ease curves: map a tween's linear progress t in 0..1 to the factor f of its change, so the value
// is start + (end - start) * f. Pure functions, any thread.
#pragma once

namespace mb::tween {

enum class Ease {
  Linear,
  OutCubic,   // fast start, gentle stop
  InOutSine,  // gentle at both ends
  InBack,     // pulls back a little below the start, then accelerates to the end
  Shake,      // out and back around the start: +1 at a quarter, -1 at three quarters, home at the end
};

// Exact at the ends: f(0) = 0 and f(1) = 1 (Shake: f(1) = 0), so a finished tween lands on its value.
float evaluate(Ease ease, float t);

}  // namespace mb::tween
