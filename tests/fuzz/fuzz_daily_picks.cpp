// The daily-picks restore: any "Top10MemeShow" text against the built-in catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/meme_wrapper.h"
#include "platform/store/files.h"
#include "platform/store/log.h"
#include "soundboard/daily_picks.h"

namespace {

// Feeds arbitrary text to RestorePicks with a limit of 10 and aborts on more than 10 picks or on a
// pointer outside the catalogue's element array. The catalogue is parsed once, on the first input,
// and shared by later runs. If it cannot be read or parsed, the process aborts, since no pick
// could be checked without it.
mb::MemeList& catalogue() {
  static mb::MemeList memes = [] {
    mb::log::setStderrLevel(mb::log::Level::Off);
    auto text = mb::store::files::readText(MEMEBOARD_SOURCE_DIR "/assets/memeData_online.json");
    if (!text.ok()) std::abort();
    auto parsed = mb::MemeWrapper::Parse(text.value());
    if (!parsed.ok()) std::abort();
    return parsed.value().elements;
  }();
  return memes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mb::MemeList& memes = catalogue();
  const auto picks = mb::RestorePicks(std::string_view(reinterpret_cast<const char*>(data), size), memes, 10);
  if (picks.size() > 10) std::abort();
  for (const mb::MemeElement* pick : picks)
    if (pick < memes.data() || pick >= memes.data() + memes.size()) std::abort();
  return 0;
}
