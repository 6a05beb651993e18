// SideMenu: a drawer that slides in from the left or right edge. It goes on the drawer's own object,
// which the screen authors in its open place and leaves inactive; open() activates it and slides it
// in from beyond its edge, close() slides it out and deactivates it. An optional backdrop object is
// shown while the menu is open. Slides run on unscaled time. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/tween/tweens.h"

namespace mb::ui {

class SideMenu : public engine::Component {
 public:
  enum class Side { Left, Right };
  Side side = Side::Left;
  float duration = 0.25f;

  void setBackdrop(engine::SceneObject* backdrop);
  void open();
  void close();
  void toggle() { isOpen() ? close() : open(); }
  bool isOpen() const { return open_; }
  // Raised with true when it starts opening and with false once it is closed.
  Event<bool>::Id addOpenChangedListener(std::function<void(bool)> l) { return changed_.subscribe(std::move(l)); }

 private:
  float closedX() const;
  void slideTo(float x, std::function<void()> done);

  bool open_ = false;
  bool measured_ = false;
  float openX_ = 0;
  engine::ObjectHandle backdrop_;
  tween::Tween slide_;
  Event<bool> changed_;
};

}  // namespace mb::ui
