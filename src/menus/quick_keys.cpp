/*
 * Turns keys that no widget used into taps on the main scene's own buttons and tiles. Press offers
 * a key to the focus ring first, then treats Escape as closing the topmost popup, and looks up a
 * target object for anything else. Taps go through one helper that refuses a missing or covered
 * target. Nothing is cached between presses: the hub, the grid and the page's tiles are looked up
 * anew, so a page change or a missing scene needs no notice here.
 */
#include "menus/quick_keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "menus/popup_notification.h"
#include "menus/popup_screen.h"
#include "soundboard/meme_grid_gen.h"
#include "soundboard/tile_keys.h"

namespace mb {

namespace {

bool oneOf(std::string_view key, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

// Searches depth first in child order: a child is compared before its own subtree, and the first
// match wins. The root's own name is not tested.
engine::SceneObject* descendant(engine::SceneObject& root, std::string_view name) {
  for (auto* c : root.children()) {
    if (c->name() == name) return c;
    if (auto* found = descendant(*c, name)) return found;
  }
  return nullptr;
}

}  // namespace

QuickKeys::QuickKeys(engine::Engine& engine, ui::Input& input) : input_(input), ring_(engine, input) {
  // The listener captures this, so the destructor has to remove it, and the class cannot be
  // copied.
  listener_ = input.addUnhandledKeyListener([this](const std::string& key) { Press(key); });
}

QuickKeys::~QuickKeys() { input_.removeUnhandledKeyListener(listener_); }

bool QuickKeys::Press(std::string_view key) {
  if (ring_.key(key)) return true;
  PopupScreen* hub = PopupScreen::Instance();
  // Escape is kept apart from keyTarget because it can also end a search, which is a call on the
  // hub and not a tap.
  if (key == "Escape") return hub && closeTopPopup(*hub);
  return tap(keyTarget(key));
}

engine::SceneObject* QuickKeys::keyTarget(std::string_view key) const {
  MemeGridGen* grid = MemeGridGen::instance();
  // Without a grid no key has a target, not even "/" and "F", whose buttons belong to the hub.
  if (!grid) return nullptr;
  if (oneOf(key, {"PageUp", "Left", "Up"})) return grid->PreButton;
  if (oneOf(key, {"PageDown", "Right", "Down"})) return grid->NextButton;
  if (key == "Space") return grid->StopButton;
  if (key == "L") return grid->LoopButton;
  if (key == "S") return grid->SpamButton;
  if (key == "R") return grid->RandomButton;
  if (key == "/") return PopupScreen::Instance() ? PopupScreen::Instance()->SearchBtn : nullptr;
  if (key == "F") {
    PopupScreen* hub = PopupScreen::Instance();
    return hub && hub->FavAndHomeToggle ? &hub->FavAndHomeToggle->object() : nullptr;
  }
  if (auto index = TileIndexOfKey(key)) {
    auto tiles = MemeTilesOfPage(*grid);
    // The last page may hold fewer tiles than there are tile keys: with 5 tiles, indexes 0 to 4
    // tap and 5 does nothing.
    if (*index < static_cast<int>(tiles.size())) return tiles[static_cast<size_t>(*index)];
  }
  return nullptr;
}

bool QuickKeys::tap(engine::SceneObject* target) {
  // A press where the target is covered would land on the cover (a backdrop that closes its popup).
  if (!target || !input_.reachable(*target)) return false;
  return input_.tap(*target);
}

// The popups lie in drawing order under the hub, the topmost last; the side menu counts as one.
bool QuickKeys::closeTopPopup(PopupScreen& hub) {
  // Entries may be null; they match no layer, so a popup that is not set is just passed over.
  const std::array<engine::SceneObject*, 10> popups{
      hub.DailyBonusObj, hub.PopupRate, hub.PopupSetting, hub.OutOfCoinObj, hub.PopupLanguge,
      hub.popupNotification ? &hub.popupNotification->object() : nullptr,
      hub.SlideMenu ? &hub.SlideMenu->object() : nullptr,
      hub.memes ? hub.memes->PopupSave : nullptr, hub.memes ? hub.memes->PopupToast : nullptr,
      hub.memes ? hub.memes->PopupSetRingTone : nullptr};
  const auto& layers = hub.object().children();
  // Walks backwards, because the child drawn last lies on top. Only direct children of the hub are
  // looked at.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    engine::SceneObject* layer = *it;
    if (!layer->activeSelf() || std::find(popups.begin(), popups.end(), layer) == popups.end()) continue;
    engine::SceneObject* close = descendant(*layer, "CloseBtn");
    if (!close) close = descendant(*layer, "CloseMenuBtn");
    // Returns even when the tap fails, so Escape never reaches a lower popup or the search behind
    // this one.
    return tap(close);
  }
  // With no popup open, Escape ends a search whose field no longer has the keyboard.
  if (hub.SearchBar && hub.SearchBar->activeSelf()) {
    hub.CloseSearch();
    return true;
  }
  return false;
}

}  // namespace mb
