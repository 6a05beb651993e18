/*
 * Keeps one sound theme, built on first use; a new config destroys it and builds another in place.
 */
#include "platform/os/system_sounds.h"

#include <optional>

namespace mb::os {

namespace {
std::optional<SoundTheme> g_theme;
}  // namespace

SoundTheme& desktopSoundTheme() {
  if (!g_theme) g_theme.emplace(SoundThemeConfig{});
  return *g_theme;
}

void setDesktopSoundTheme(SoundThemeConfig config) { g_theme.emplace(std::move(config)); }

}  // namespace mb::os
