/*
 * Builds float tweens whose getter and setter reach the widget through a Ref captured by value
 * rather than the caller's reference. Once that Ref tests false, the getter returns 0 and the
 * setter skips its write.
 */
#include "platform/ui/animation.h"

#include "platform/engine/engine.h"

namespace mb::ui {

tween::Tween fadeTo(Graphic& graphic, float alpha, float seconds) {
  engine::Ref<Graphic> ref(&graphic);
  return tween::Tweens::of(graphic.engine())
      .to(
          graphic.object(), [ref] { return ref ? ref->alpha() : 0.f; },
          [ref](float a) {
            if (ref) ref->setAlpha(a);
          },
          alpha, seconds);
}

tween::Tween fillTo(Image& image, float amount, float seconds) {
  engine::Ref<Image> ref(&image);
  return tween::Tweens::of(image.engine())
      .to(
          image.object(), [ref] { return ref ? ref->fillAmount() : 0.f; },
          [ref](float v) {
            if (ref) ref->setFillAmount(v);
          },
          amount, seconds);
}

}  // namespace mb::ui
