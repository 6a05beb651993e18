// QuickKeys: the keyboard of the main scene. Every key presses something on screen through
// ui::Input::tap, so a key does exactly what a tap there does (the same rules, the same counters), and
// nothing when a popup covers it:
//
//   tile keys (TileKey)            the meme tiles of the page
//   Page Up, Left, Up              the previous page     Page Down, Right, Down   the next page
//   Space                          stop                  L / S                    loop / spam
//   R                              random                F                        favourites switch
//   Escape                         the close button of the topmost open popup (and no other); with
//                                  none open, it ends the search
//   /                              the search button (the field then has the keyboard)
//   Tab, Shift+Tab, Return         the focus ring (ui::FocusRing)
//
// It takes the keys no widget used (Input's unhandled keys). Main thread only.
#pragma once

#include <string_view>

#include "platform/engine/engine.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/input.h"

namespace mb {

class PopupScreen;

class QuickKeys {
 public:
  QuickKeys(engine::Engine& engine, ui::Input& input);
  ~QuickKeys();
  QuickKeys(const QuickKeys&) = delete;
  QuickKeys& operator=(const QuickKeys&) = delete;

  // True when the key pressed something.
  bool Press(std::string_view key);
  ui::FocusRing& focusRing() { return ring_; }

 private:
  bool tap(engine::SceneObject* target);
  bool closeTopPopup(PopupScreen& hub);
  engine::SceneObject* keyTarget(std::string_view key) const;

  ui::Input& input_;
  ui::FocusRing ring_;
  Event<std::string>::Id listener_ = 0;
};

}  // namespace mb
