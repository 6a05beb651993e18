// The UI templates of the soundboard grid: the picture and text meme tiles, the don't-touch tile and
// the page number button, with their sizes and colours. Tiles carry the fixed child names the grid
// looks for: "Images", "FunBtn" with "FavouriteButton", "DownloadBtn" and "SetRingtone", and
// "LikeButton" on the don't-touch tile. Main thread, while building scenes.
#pragma once

#include "platform/engine/engine.h"

namespace mb::scenes {

inline constexpr int kMemePerPage = 12;
inline constexpr int kGridColumns = 3;
// 12 memes and the two don't-touch tiles of a page make five rows of three.
inline constexpr Vec2 kTileSize{320, 232};
inline constexpr Vec2 kTileSpacing{24, 14};

engine::Template pictureTileTemplate();
engine::Template textTileTemplate();
engine::Template dontTouchTileTemplate();
engine::Template pageNumberTemplate();
// The key badge at a tile's top-left corner (TileKeyHints).
engine::Template keyHintTemplate();

}  // namespace mb::scenes
