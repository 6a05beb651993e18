// Colours and type sizes shared by the authored screens.
#pragma once

#include "platform/engine/math.h"

namespace mb::scenes::theme {

inline const Color background = Color::rgb(0x1b1035);
// Both glows are translucent, so they tint the background instead of covering it.
inline const Color glow = Color::rgb(0x3a1f6e, 0.55f);
inline const Color glowDeep = Color::rgb(0x5b2a86, 0.35f);
inline const Color accent = Color::rgb(0xffd400);
inline const Color accentDeep = Color::rgb(0xffb300);
inline const Color ink = Color::rgb(0x2b1b4d);
inline const Color track = Color::rgb(0x3b2766);
inline const Color softText = Color::rgb(0xe9ddff);
// Black at 65 percent opacity keeps the screen behind a popup faintly visible.
inline const Color dim{0, 0, 0, 0.65f};
inline const Color card = Color::rgb(0xfff8e7);
inline const Color chip = Color::rgb(0xede4ff);
inline const Color muted = Color::rgb(0x6b5a8e);
// Kept as text without a leading hash because ColorMarkupOnShow takes a string, not a Color.
inline constexpr const char* linkHex = "7C4DFF";

// Also the upper limit of best fit; labels may be drawn smaller.
inline constexpr float titleSize = 72;
inline constexpr float bodySize = 46;
inline constexpr float buttonTextSize = 60;
inline constexpr float popupCorner = 56;

}  // namespace mb::scenes::theme
