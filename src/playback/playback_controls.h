// The soundboard's screen-wide controls: the loop, spam and stop buttons. Each press handler steers all
// tiles through the player's button flags (GameManage::IsLooping_qp, IsSpamming_qp). The loop and spam
// buttons show pressButton while their mode is on and releaseButton while it is off, and the matching tint
// when one is set, and their on or off mark, so the mode reads without artwork.
// Main thread only.
#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

namespace mb {

// The picture (and tint) pair of a mode button.
struct ModeLook {
  engine::Ref<ui::Image> buttonImage;
  ui::PictureRef pressButton;
  ui::PictureRef releaseButton;
  std::optional<Color> pressTint;
  std::optional<Color> releaseTint;
  // Shown while the mode is on / off, so the state reads without telling colours apart.
  engine::Ref<engine::SceneObject> onMark;
  engine::Ref<engine::SceneObject> offMark;

  void show(bool on) const;
};

class loopButton : public engine::Component, public ModeLook {
 public:
  // Sets the picture only when pressed.
  void ToggleLoop();
};

class spamButton : public engine::Component, public ModeLook {
 public:
  void Spam();

 protected:
  // Shows the picture of the current mode (on at app start).
  void start() override;
};

class StopButton : public engine::Component {
 public:
  // Stops every playing tile.
  void StopSound();
};

}  // namespace mb
