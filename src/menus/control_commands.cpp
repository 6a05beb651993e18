/*
 * Turns one line of text into an action on the live soundboard and a reply that starts with "ok:"
 * or "error:". RunControlCommand checks that the board is ready, run splits the line into verb and
 * argument and calls play, page, the stop button or the random sound, and the reply is logged with
 * its command before it is returned.
 */
#include "menus/control_commands.h"

#include <charconv>

#include "catalogue/meme_search.h"
#include "menus/popup_screen.h"
#include "platform/store/log.h"
#include "playback/playback_controls.h"
#include "soundboard/meme_grid_gen.h"
#include "soundboard/swipe_controller.h"

namespace mb {

namespace {

constexpr size_t kClosest = 3;

std::string play(MemeGridGen& grid, std::string_view name) {
  const std::vector<size_t> found = MemesNamed(*grid.memeElements, name);
  if (found.empty()) {
    std::string list;
    for (const std::string& caption : ClosestCaptions(*grid.memeElements, name, kClosest))
      list += (list.empty() ? "" : ", ") + caption;
    return "error: no meme is named \"" + std::string(name) + "\"; closest: " + list;
  }
  // When several memes share the name, the first one found is taken.
  MemeElement& meme = (*grid.memeElements)[found.front()];
  // Pages count from 1: with 20 memes per page, index 45 is on page 45 / 20 + 1 = 3.
  if (!grid.IsOnOpenPage(found.front()))
    return "error: \"" + meme.Caption() + "\" is on page " + std::to_string(found.front() / grid.memePerPage + 1) +
           ", which is locked";
  if (!grid.PlayMeme(meme)) return "error: \"" + meme.Caption() + "\" is a web sound; play it from its page";
  return "ok: playing \"" + meme.Caption() + "\"";
}

std::string page(MemeGridGen& grid, std::string_view number) {
  int n = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
  // The whole argument must be a number in range: "2x", "0" and a value too large for int are
  // refused.
  if (error != std::errc{} || end != number.data() + number.size() || n < 1 || n > grid.maxPage)
    return "error: no page " + std::string(number) + " (pages 1 to " + std::to_string(grid.maxPage) + ")";
  if (!grid.swipeController) return "error: no pager";
  grid.swipeController->GoToPage(n);
  return "ok: page " + std::to_string(n);
}

std::string run(MemeGridGen& grid, std::string_view command) {
  const size_t space = command.find(' ');
  const std::string_view verb = command.substr(0, space);
  // Only the first space splits, so "play Sad Violin" keeps "Sad Violin" whole as the name.
  const std::string_view argument = space == std::string_view::npos ? "" : command.substr(space + 1);
  if (verb == "play" && !argument.empty()) return play(grid, argument);
  if (verb == "page" && !argument.empty()) return page(grid, argument);
  if (verb == "stop" && argument.empty()) {
    if (auto* stop = grid.StopButton ? grid.StopButton->get<StopButton>() : nullptr) stop->StopSound();
    return "ok: stopped";
  }
  if (verb == "random" && argument.empty()) {
    grid.PlayRandomSound();
    return "ok: random";
  }
  return "error: unknown command \"" + std::string(command) + "\" (play NAME, stop, random, page N)";
}

}  // namespace

bool ControlCommandsReady() {
  // run and its helpers use the grid and its memeElements unchecked, so this test has to pass
  // before they are called.
  return MemeGridGen::instance() && PopupScreen::Instance() && MemeGridGen::instance()->memeElements &&
         !MemeGridGen::instance()->memeElements->empty();
}

std::string RunControlCommand(std::string_view command) {
  const std::string reply = ControlCommandsReady() ? run(*MemeGridGen::instance(), command)
                                                   : "error: the soundboard is not open yet";
  log::info("control: " + std::string(command) + ": " + reply);
  return reply;
}

}  // namespace mb
