// The widget gallery ("UiGallery"): every kind of widget on one screen, for eyeballing the look and for
// render tests. Objects (under the root "Canvas"):
//   Header/MenuBtn, Header/ShineToggle       side menu, shine switch
//   Status, PopupBtn                          "Tapped Tile N" after a tile tap; reopens the popup
//   Grid/Tile1 .. Grid/Tile12                 3 x 4 tiles, each a button with a "Button" child
//   Scroll                                    horizontal scroll view of four pages
//   Popup, Popup/Panel, Popup/CloseBtn        open at start, over part of the grid
//   MenuBackdrop, Menu                        the side menu, closed at start
// Main thread only.
#pragma once

#include "platform/engine/engine.h"

namespace mb::scenes {

inline constexpr const char* kUiGalleryScene = "UiGallery";

void registerUiGallery(engine::Engine& engine);

}  // namespace mb::scenes
