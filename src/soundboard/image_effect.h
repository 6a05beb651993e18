// Picture animations of the soundboard screen, all on the tween system:
//   ImageEffect      a meme picture's animation, started by the tile's sound button (TriggerEffect)
//   Effect           turns once, then swings back to upright forever, from its first frame
//   BtnUnlockEffect  an endless pulse or bob of a button (the unlock button of the locked-page overlay)
//   adjustSize       sizes its panel to the screen on its first frame
// Main thread only. Tweens run on game time and end silently with their scene object.
#pragma once

#include "catalogue/meme_element.h"
#include "platform/engine/engine.h"
#include "platform/tween/ease.h"
#include "platform/ui/button.h"

namespace mb {

// EffectType, duration and rotationSpeed come from ImageEffectSettings, filled by MemeElement::ApplyEffect.
class ImageEffect : public engine::Component, public ImageEffectSettings {
 public:
  tween::Ease tweenType = tween::Ease::OutCubic;
  bool isRunning = false;  // TriggerEffect is ignored while set

  ImageEffect() { effectType = EffectType::ScaleBounce; }

  void TriggerEffect() override;

  void ScaleBoundEffect();
  void ScaleSmallBoundEffect();
  void RotateZBoundEffect();
  void RotateYBoundEffect();
  void MoveUpDownEffect(float distance);
  void ShakeRotationZ(float angle, float angle1);

 private:
  enum class Axis { Y, Z };
  void scaleThereAndBack(float peak, float outSeconds);
  void rotateAndReturn(Axis axis);
};

class Effect : public engine::Component {
 public:
  float rotationSpeed = 0;
  float duration = 1;
  tween::Ease tweenType = tween::Ease::Linear;

 protected:
  void start() override;
};

class BtnUnlockEffect : public engine::Component {
 public:
  engine::Ref<ui::Button> Button;
  float duration = 1;
  float distance = 10;
  bool scale = true;  // pulse when true, bob when false

  void ScaleButton(ui::Button* button);
  void ShakeButton(ui::Button* button);

 protected:
  void start() override;
};

class adjustSize : public engine::Component {
 protected:
  void start() override;
};

}  // namespace mb
