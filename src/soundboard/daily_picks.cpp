/*
 * Turns the stored pick list back into pointers to the catalogue's own records, in stored order.
 * The pointers aim into `memes` and are valid only while that list is neither resized nor
 * replaced.
 */
#include "soundboard/daily_picks.h"

#include <algorithm>

#include "platform/store/json.h"
#include "platform/store/log.h"

namespace mb {

std::vector<MemeElement*> RestorePicks(std::string_view json, MemeList& memes, size_t most) {
  std::vector<MemeElement*> picks;
  auto parsed = store::Json::parse(json);
  if (!parsed.ok() || !parsed.value().isArray()) {
    log::warning("Top10MemeShow does not parse; drawing new picks");
    return picks;
  }
  for (const store::Json& item : parsed.value()) {
    if (picks.size() >= most) break;
    const std::string audioPath = item.getString("audioPath");
    const int id = item.getInt("id", -1);
    MemeElement* match = nullptr;
    // The stored id is a shortcut, believed only if the path there agrees; otherwise the whole
    // catalogue is searched by path.
    if (id >= 0 && id < static_cast<int>(memes.size()) && memes[size_t(id)].audioPath == audioPath)
      match = &memes[size_t(id)];
    for (size_t i = 0; !match && i < memes.size(); ++i)
      if (memes[i].audioPath == audioPath) match = &memes[i];
    if (match && std::find(picks.begin(), picks.end(), match) == picks.end()) picks.push_back(match);
  }
  return picks;
}

}  // namespace mb
