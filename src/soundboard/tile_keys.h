// The keys that play the meme tiles of the current page, in the grid's shape: three columns, as the
// keyboard's 5-6-7 block runs down (5 6 7 / T Y U / G H J / B N M), clear of the mode keys (L, S, R,
// F). The k-th meme tile of the page, in grid order, has the k-th key; the don't-touch tiles have none.
//
// TileKeyHints shows each tile's key as a small badge while the hint modifier is held
// (ui::keyHintsHeld) or while the "ShowKeyHints" preference is 1. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace mb {

class MemeGridGen;
class SoundButton;

inline constexpr const char* kShowKeyHints = "ShowKeyHints";  // int, 1: hints always on; default 0

// The key of the k-th meme tile, or none past the last key.
std::optional<std::string> TileKey(int index);
// The tile index a key plays (SDL key names: "5", "T"), or none.
std::optional<int> TileIndexOfKey(std::string_view key);
// The live meme tiles of the grid's page, in grid order.
std::vector<engine::SceneObject*> MemeTilesOfPage(const MemeGridGen& grid);

class TileKeyHints : public engine::Component {
 public:
  static constexpr const char* kHintName = "KeyHint";

  engine::Ref<MemeGridGen> grid;
  // A badge with a label among its children; copied onto a tile the first time it shows a hint.
  engine::Template hintTemplate;

  static bool HintsOn();

 protected:
  void lateUpdate() override;
};

}  // namespace mb
