/*
 * Finds memes by caption, comparing folded text on both sides. Index prepares the folded captions
 * of a list, and Find scans them for a query as the user types; its results are positions in the
 * list last indexed. The free functions need no index and fold the captions of the list they are
 * given, for exact names and for suggestions.
 */
#include "catalogue/meme_search.h"

#include <algorithm>
#include <charconv>

#include "platform/text/fold.h"

namespace mb {

namespace {

// Strips blanks and tabs only. The result views the caller's characters, so it is valid only as
// long as they are.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Every caption of the meme, English first.
std::vector<std::string> allCaptions(const MemeElement& meme) {
  std::vector<std::string> out{meme.Caption()};
  for (const auto& [language, caption] : meme.captions)
    if (!caption.empty()) out.push_back(caption);
  return out;
}

}  // namespace

void MemeSearch::Index(const MemeList& memes, const std::string& language) {
  // Repeated calls are cheap: the list's address, its size and the language decide whether the
  // entries still hold. The captions themselves are not compared.
  if (indexed_ == &memes && indexedCount_ == memes.size() && language_ == language) return;
  entries_.clear();
  entries_.reserve(memes.size());
  for (const MemeElement& meme : memes) {
    Entry e{text::Fold(meme.Caption(language)), text::Fold(meme.Caption())};
    // An empty local caption means the same as the English one, so Find does not search the same
    // text twice.
    if (e.local == e.english) e.local.clear();
    entries_.push_back(std::move(e));
  }
  indexed_ = &memes;
  indexedCount_ = memes.size();
  language_ = language;
}

std::vector<size_t> MemeSearch::Find(std::string_view query) const {
  std::vector<size_t> found;
  const std::string folded = text::Fold(trimmed(query));
  // An empty string is found in every caption, so without this a blank query would match the whole
  // list.
  if (folded.empty()) return found;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.english.find(folded) != std::string::npos || (!e.local.empty() && e.local.find(folded) != std::string::npos))
      found.push_back(i);
  }
  return found;
}

// A name that is entirely a number is a position: "12" gives the meme at 12, or nothing in a list
// of 12 or fewer, and captions are not tried. "12 drums" leaves characters over and is matched
// against the captions, as is a number too large for an int.
std::vector<size_t> MemesNamed(const MemeList& memes, std::string_view name) {
  name = trimmed(name);
  std::vector<size_t> found;
  int id = -1;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (error == std::errc{} && end == name.data() + name.size()) {
    if (id >= 0 && static_cast<size_t>(id) < memes.size()) found.push_back(static_cast<size_t>(id));
    return found;
  }
  const std::string folded = text::Fold(name);
  if (folded.empty()) return found;
  for (size_t i = 0; i < memes.size(); ++i) {
    const auto captions = allCaptions(memes[i]);
    if (std::any_of(captions.begin(), captions.end(), [&](const std::string& c) { return text::Fold(c) == folded; }))
      found.push_back(i);
  }
  return found;
}

// Each meme scores by its nearest caption in any language, but its English caption is what is
// returned.
std::vector<std::string> ClosestCaptions(const MemeList& memes, std::string_view name, size_t count) {
  const std::string folded = text::Fold(trimmed(name));
  std::vector<std::pair<int, std::string>> scored;
  for (const MemeElement& meme : memes) {
    // -1 marks that no caption has been scored yet.
    int best = -1;
    for (const std::string& caption : allCaptions(meme)) {
      const std::string c = text::Fold(caption);
      // A caption that holds the name is as close as it gets.
      const int d = c.find(folded) != std::string::npos && !folded.empty() ? 0 : text::Distance(c, folded);
      if (best < 0 || d < best) best = d;
    }
    scored.emplace_back(best, meme.Caption());
  }
  // Stable, so memes at equal distance keep their catalogue order.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  // Repeated captions do not use up the count: with a count of 2, "air horn", "air horn", "drum"
  // gives "air horn" and "drum".
  for (size_t i = 0; i < scored.size() && out.size() < count; ++i)
    if (std::find(out.begin(), out.end(), scored[i].second) == out.end()) out.push_back(scored[i].second);
  return out;
}

}  // namespace mb
