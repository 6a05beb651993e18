/*
 * Pairs tiles and keys purely by position: the index into kTileKeys is the index into the list
 * from MemeTilesOfPage. The badges are worked out afresh in each lateUpdate, so they follow a page
 * change without being told of it.
 */
#include "soundboard/tile_keys.h"

#include <array>

#include "platform/store/prefs.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "playback/sound_button.h"
#include "soundboard/meme_grid_gen.h"

namespace mb {

namespace {
constexpr std::array<std::string_view, 12> kTileKeys{"5", "6", "7", "T", "Y", "U", "G", "H", "J", "B", "N", "M"};
}  // namespace

std::optional<std::string> TileKey(int index) {
  if (index < 0 || index >= static_cast<int>(kTileKeys.size())) return std::nullopt;
  return std::string(kTileKeys[static_cast<size_t>(index)]);
}

// The match is exact: "T" gives 3, while "t" gives none.
std::optional<int> TileIndexOfKey(std::string_view key) {
  for (size_t i = 0; i < kTileKeys.size(); ++i)
    if (kTileKeys[i] == key) return static_cast<int>(i);
  return std::nullopt;
}

// Skipped children take up no index, so the tiles after them move up to earlier keys. Without a
// container the list is empty.
std::vector<engine::SceneObject*> MemeTilesOfPage(const MemeGridGen& grid) {
  std::vector<engine::SceneObject*> tiles;
  if (!grid.gridContainer) return tiles;
  for (auto* tile : grid.gridContainer->children())
    if (!tile->isDestroyed() && tile->activeSelf() && tile->get<SoundButton>()) tiles.push_back(tile);
  return tiles;
}

bool TileKeyHints::HintsOn() { return ui::keyHintsHeld() || store::prefs().getInt(kShowKeyHints, 0) == 1; }

void TileKeyHints::lateUpdate() {
  if (!grid) return;
  const bool on = HintsOn();
  const auto tiles = MemeTilesOfPage(*grid);
  for (size_t k = 0; k < tiles.size(); ++k) {
    engine::SceneObject* hint = tiles[k]->child(kHintName);
    auto key = TileKey(static_cast<int>(k));
    // Tiles from index 12 on have no key. A badge is hidden rather than destroyed, ready for the
    // next time.
    if (!on || !key) {
      if (hint) hint->setActive(false);
      continue;
    }
    if (!hint) {
      hint = &engine().instantiate(hintTemplate, tiles[k]);
      // The name is how the next frame finds this badge; without it, another copy would be added
      // each frame.
      hint->setName(kHintName);
    }
    if (auto* label = hint->getInChildren<ui::Label>(true)) label->setText(*key);
    hint->setActive(true);
  }
}

}  // namespace mb
