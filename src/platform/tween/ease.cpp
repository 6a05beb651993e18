/*
 * Maps linear progress to an eased factor, with one formula per curve. The ends are answered
 * before any formula runs, so rounding in the sine or cosine can't leave a finished tween off its
 * value.
 */
#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace mb::tween {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;  // the customary back ease: about 10% below the start
}  // namespace

float evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return ease == Ease::Shake ? 0.f : 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutSine:
      return (1 - std::cos(kPi * t)) / 2;
    case Ease::InBack:
      // At t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088.
      return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case Ease::Shake:
      return std::sin(2 * kPi * t);
  }
  return t;
}

}  // namespace mb::tween
