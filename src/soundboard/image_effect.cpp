/*
 * Plays the tween animations of pictures and buttons, each effect chaining its next leg from the
 * onComplete of the last. The ImageEffect methods share isRunning: a call returns at once while it
 * is set, so effects started in a row do not pile up. The callbacks capture `this` and the object
 * directly, which relies on the tweens ending with their scene object.
 */
#include "soundboard/image_effect.h"

#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"

namespace mb {

using tween::Ease;
using tween::LoopType;
using tween::Tweens;

void ImageEffect::TriggerEffect() {
  switch (effectType) {
    case EffectType::ScaleBounce: ScaleBoundEffect(); break;
    case EffectType::RotateZ: RotateZBoundEffect(); break;
    case EffectType::RotateY: RotateYBoundEffect(); break;
    case EffectType::MoveY: MoveUpDownEffect(7.5f); break;
    case EffectType::ShakeRotationZ: ShakeRotationZ(15.f, -15.f); break;
    case EffectType::None: break;
    case EffectType::ScaleSmallBounce: ScaleSmallBoundEffect(); break;
  }
}

// The way back always takes 0.5 s and the flag stays set until it ends, so ScaleBoundEffect blocks
// for 1 s and ScaleSmallBoundEffect, which shrinks to half size, for 0.8 s.
void ImageEffect::scaleThereAndBack(float peak, float outSeconds) {
  if (isRunning) return;
  isRunning = true;
  auto& tw = Tweens::of(engine());
  auto& picture = object();
  tw.scale(picture, peak, outSeconds).ease(tweenType).onComplete([this, &tw, &picture] {
    tw.scale(picture, 1.f, 0.5f).ease(tweenType).onComplete([this] { isRunning = false; });
  });
}

void ImageEffect::ScaleBoundEffect() { scaleThereAndBack(1.4f, 0.5f); }
void ImageEffect::ScaleSmallBoundEffect() { scaleThereAndBack(0.5f, 0.3f); }

// The turn back is left running: a tap during it may start a new turn at once.
void ImageEffect::rotateAndReturn(Axis axis) {
  if (isRunning) return;
  isRunning = true;
  auto& tw = Tweens::of(engine());
  auto& picture = object();
  auto turn = [&tw, &picture, axis](float degrees, float seconds) {
    return axis == Axis::Z ? tw.rotateZ(picture, degrees, seconds) : tw.rotateY(picture, degrees, seconds);
  };
  // The turn is relative to the present angle: from 0 with rotationSpeed 360 and duration 0.5 it
  // goes to 180, and then back to 0.
  float current = axis == Axis::Z ? picture.rect().angles.z : picture.rect().angles.y;
  turn(current + rotationSpeed * duration, duration).ease(Ease::Linear).onComplete([this, turn] {
    turn(0.f, duration).ease(tweenType);
    isRunning = false;
  });
}

void ImageEffect::RotateZBoundEffect() { rotateAndReturn(Axis::Z); }
void ImageEffect::RotateYBoundEffect() { rotateAndReturn(Axis::Y); }

void ImageEffect::MoveUpDownEffect(float distance) {
  if (isRunning) return;
  isRunning = true;
  auto& tw = Tweens::of(engine());
  auto& picture = object();
  // Kept so that the closing move can put the picture back at its starting height after the loops;
  // without it, repeated taps could let the picture drift.
  float startY = picture.rect().position.y;
  tw.moveY(picture, startY + distance, duration)
      .ease(Ease::InOutSine)
      .loops(12, LoopType::PingPong)
      .onComplete([this, &tw, &picture, startY] {
        tw.moveY(picture, startY, duration).onComplete([this] { isRunning = false; });
      });
}

void ImageEffect::ShakeRotationZ(float angle, float angle1) {
  if (isRunning) return;
  isRunning = true;
  auto& tw = Tweens::of(engine());
  auto& picture = object();
  // There are three legs, to angle, to angle1 and back to 0, so with duration 1 the shake lasts
  // 0.75 s.
  float leg = duration * 0.25f;
  tw.rotateZ(picture, angle, leg).ease(Ease::InOutSine).onComplete([this, &tw, &picture, angle1, leg] {
    tw.rotateZ(picture, angle1, leg).ease(Ease::InOutSine).onComplete([this, &tw, &picture, leg] {
      // Cleared before the last leg, so a new effect may begin while the picture is still
      // straightening.
      isRunning = false;
      tw.rotateZ(picture, 0.f, leg).ease(Ease::InOutSine);
    });
  });
}

void Effect::start() {
  auto& tw = Tweens::of(engine());
  auto& picture = object();
  // The first turn starts from the angle set in the scene, but the later swing aims at 0, not at
  // that angle.
  float target = picture.rect().angles.z + rotationSpeed * duration;
  tw.rotateZ(picture, target, duration).ease(Ease::Linear).onComplete([this, &tw, &picture] {
    tw.rotateZ(picture, 0.f, duration).ease(tweenType).loops(-1);
  });
}

void BtnUnlockEffect::start() {
  if (scale)
    ScaleButton(Button);
  else
    ShakeButton(Button);
}

void BtnUnlockEffect::ScaleButton(ui::Button* button) {
  if (!button) return;
  Tweens::of(engine()).scale(button->object(), 1.1f, duration).ease(Ease::Shake).loops(-1);
}

void BtnUnlockEffect::ShakeButton(ui::Button* button) {
  if (!button) return;
  auto& target = button->object();
  // The target is relative to where the button stands when this is called, so the layout must have
  // placed it by then.
  Tweens::of(engine()).moveY(target, target.rect().position.y + distance, duration).ease(Ease::Shake).loops(-1);
}

void adjustSize::start() {
  auto* canvas = ui::Canvas::of(object());
  if (!canvas) return;
  // Full screen width and 57% of the height: a screen of 1920 by 1000 gives 1920 by 570. Without a
  // canvas the size stays as built.
  object().rect().size = {static_cast<float>(canvas->screenWidth()), 0.57f * canvas->screenHeight()};
}

}  // namespace mb
