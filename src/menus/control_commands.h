// The commands the control socket brings in, run on the main thread in the main scene:
//   play NAME   the meme with that id or caption (any language, any case, any accents): through its
//               tile when the page shows it, else on the player; not one of a locked page
//   stop        what the stop button does          random   what the random button does
//   page N      what page number N does
// The reply is "ok" and what was done, or "error: " and why (an unknown name lists the closest
// captions). Each command is logged as "control: " and its reply.
#pragma once

#include <string>
#include <string_view>

namespace mb {

// Whether the soundboard is up, so a command can run.
bool ControlCommandsReady();
std::string RunControlCommand(std::string_view command);

}  // namespace mb
