/*
 * Turns styled text into positioned runs in three steps: tokenize() cuts spans into words, spaces
 * and breaks, Layouter::wrap() fills lines greedily, and Layouter::place() merges pieces into runs
 * and aligns them. Widths and heights are screen pixels until place() divides them by the scale.
 * layoutText() drives this, repeating the whole run at other font sizes when the text has to be
 * fitted. The installed measurer and its generation counter are global state.
 */
#include "platform/ui/text.h"

#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/ui/rich_text.h"

namespace mb::ui {

// ---- measurer

namespace {

// Roughly what a sans-serif font does: good enough to lay out without fonts, and deterministic.
class ApproximateMeasurer final : public TextMeasurer {
 public:
  // Sums a fixed share of the em per character. "ab c" at 100 px is 3 * 55 + 26 = 191 wide, and
  // 201 in bold after rounding. Combining marks add nothing.
  TextExtent measure(std::string_view text, int pixelSize, bool bold) override {
    float em = static_cast<float>(pixelSize);
    float width = 0;
    for (size_t i = 0; i < text.size();) {
      char32_t cp = nextCodePoint(text, i);
      if (isCombining(cp)) continue;
      width += cp == ' ' ? 0.26f * em : isWide(cp) ? em : 0.55f * em;
    }
    if (bold) width *= 1.05f;
    return {std::round(width), std::round(0.95f * em), std::round(0.3f * em)};
  }
};

ApproximateMeasurer g_approximate;
TextMeasurer* g_measurer = nullptr;
uint64_t g_measurerGeneration = 1;

}  // namespace

void setTextMeasurer(TextMeasurer* measurer) {
  g_measurer = measurer;
  // Goes up even when the same measurer is set again, so a cache that compares generations sees
  // each call as a change.
  ++g_measurerGeneration;
}

TextMeasurer& textMeasurer() { return g_measurer ? *g_measurer : g_approximate; }
uint64_t textMeasurerGeneration() { return g_measurerGeneration; }

float alignX(Alignment a) {
  switch (a) {
    case Alignment::TopLeft:
    case Alignment::Left:
    case Alignment::BottomLeft:
      return 0.f;
    case Alignment::Top:
    case Alignment::Center:
    case Alignment::Bottom:
      return 0.5f;
    // The three right-hand values.
    default:
      return 1.f;
  }
}

float alignY(Alignment a) {
  switch (a) {
    case Alignment::TopLeft:
    case Alignment::Top:
    case Alignment::TopRight:
      return 1.f;
    case Alignment::Left:
    case Alignment::Center:
    case Alignment::Right:
      return 0.5f;
    // The three bottom values.
    default:
      return 0.f;
  }
}

// ---- UTF-8 and character classes

char32_t nextCodePoint(std::string_view s, size_t& i) {
  // Reads s[i] unchecked: the caller must keep i below s.size().
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
  // start a character.
  int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xe ? 2 : (b0 >> 3) == 0x1e ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    // A bad or cut-off sequence costs one byte, so decoding picks up again at the next byte and
    // loops over the text always advance.
    ++i;
    return U'\uFFFD';
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes. For
  // C3 A9 this leaves 3, and (3 << 6) | 0x29 is U+00E9.
  char32_t cp = b0 & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xc0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (b & 0x3f);
  }
  i += extra + 1;
  return cp;
}

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3) ||
         (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
         (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x20000 && c <= 0x3fffd);
}

bool isCombining(char32_t c) {
  // 0x093a-0x094f includes the virama and 0x200c-0x200d the zero-width joiners, so clusterEnd()
  // keeps those with the character before them.
  return (c >= 0x0300 && c <= 0x036f) || (c >= 0x0900 && c <= 0x0903) || (c >= 0x093a && c <= 0x094f) ||
         (c >= 0x0951 && c <= 0x0957) || (c >= 0x0962 && c <= 0x0963) || (c >= 0x1ab0 && c <= 0x1aff) ||
         (c >= 0x1dc0 && c <= 0x1dff) || (c >= 0x200c && c <= 0x200d) || (c >= 0x20d0 && c <= 0x20ff) ||
         (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xfe20 && c <= 0xfe2f) || (c >= 0x3099 && c <= 0x309a);
}

// ---- layout

namespace {

constexpr char32_t kVirama = 0x094d;

// Colour is part of the comparison: two colours at one size make two styles, and so two runs,
// though they measure alike.
struct Style {
  int pixelSize;
  bool bold;
  std::optional<Color> color;
  bool operator==(const Style&) const = default;
};

enum class TokenKind { Word, Space, Break };

struct Token {
  TokenKind kind;
  std::string text;
  // Index into Layouter::styles_, valid only for the run that made it.
  int style;
  bool glued = false;  // a word that continues the word before it (no break between them)
};

// Neighbouring pieces may share a style, since each word and each space is its own piece;
// lineWidth() and place() join them before measuring.
struct Piece {
  std::string text;
  int style;
};

// No pieces means a blank line, which still takes up height.
struct Line {
  std::vector<Piece> pieces;
};

// Where a line may break, by the Unicode line-breaking rules: breaks[i] tells whether a break may
// follow the character that ends at byte i.
std::vector<char> lineBreaks(const std::string& text) {
  // The library's tables need setting up once, before the first query.
  static std::once_flag initialised;
  std::call_once(initialised, init_linebreak);
  std::vector<char> breaks(text.size(), LINEBREAK_NOBREAK);
  if (!text.empty())
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), nullptr, breaks.data());
  return breaks;
}

// Splits styled spans into words, spaces and line breaks. A word ends where a line may break (so a
// character of a script written without spaces is a word of its own) or where the style changes
// (then the next word is glued to it).
std::vector<Token> tokenize(const std::vector<TextSpan>& spans, const std::vector<int>& spanStyles) {
  // Breaks are worked out over the joined text, so a style change in the middle of a word does not
  // look like the end of a text. offset maps a position in a span back to this string.
  std::string all;
  for (const auto& span : spans) all += span.text;
  std::vector<char> breaks = lineBreaks(all);
  std::vector<Token> tokens;
  TokenKind prevKind = TokenKind::Break;
  bool breakBefore = true;  // a line may break before the next character
  size_t offset = 0;
  for (size_t s = 0; s < spans.size(); ++s) {
    std::string_view text = spans[s].text;
    int style = spanStyles[s];
    bool firstInSpan = true;
    for (size_t i = 0; i < text.size();) {
      size_t start = i;
      char32_t cp = nextCodePoint(text, i);
      std::string_view bytes = text.substr(start, i - start);
      if (cp == '\n') {
        tokens.push_back({TokenKind::Break, {}, style});
        prevKind = TokenKind::Break;
      } else if (cp == ' ' || cp == '\t') {
        // A tab becomes one space, and repeated spaces are kept in one token. A new span starts a
        // new token, because its style may differ.
        if (prevKind == TokenKind::Space && !firstInSpan)
          tokens.back().text += ' ';
        else
          tokens.push_back({TokenKind::Space, " ", style});
        prevKind = TokenKind::Space;
      } else {
        // "foo" followed by a bold "bar" gives two words, the second glued. In "well-known" a
        // break is allowed after the hyphen, so "well-" and "known" are separate, unglued words.
        bool joins = prevKind == TokenKind::Word && !breakBefore;
        if (joins && !firstInSpan)
          tokens.back().text += bytes;
        else
          tokens.push_back({TokenKind::Word, std::string(bytes), style, joins});
        prevKind = TokenKind::Word;
      }
      // The verdict for a character sits at its last byte, which is i - 1 now that i has moved
      // past it.
      breakBefore = breaks[offset + i - 1] != LINEBREAK_NOBREAK;
      firstInSpan = false;
    }
    offset += text.size();
  }
  return tokens;
}

// The end of the character cluster starting at i: a character with its combining marks, and the
// consonant after a virama.
size_t clusterEnd(std::string_view s, size_t i) {
  // cp trails one character behind next, so the consonant after a virama is taken in even though
  // it is not combining: ka, virama, ssa is one cluster.
  char32_t cp = nextCodePoint(s, i);
  while (i < s.size()) {
    size_t j = i;
    char32_t next = nextCodePoint(s, j);
    if (!isCombining(next) && cp != kVirama) break;
    cp = next;
    i = j;
  }
  return i;
}

// Lays out one text in one box, at as many font sizes as the caller tries. It keeps references to
// the settings and the measurer, so both must outlive it.
class Layouter {
 public:
  Layouter(const TextSettings& settings, Vec2 box, float scale, TextMeasurer& measurer)
      : settings_(settings), box_(box), scale_(scale), measurer_(measurer) {}

  std::shared_ptr<TextLayout> run(const std::vector<TextSpan>& spans, float fontSize) {
    // Styles hold pixel sizes, which depend on fontSize; entries from an earlier run would be
    // wrong here.
    styles_.clear();
    std::vector<int> spanStyles;
    for (const auto& span : spans) spanStyles.push_back(styleFor(span, fontSize));
    // Gives blank lines their height, so it is needed even when no span uses it.
    baseStyle_ = styleFor(TextSpan{{}, std::nullopt, false, std::nullopt}, fontSize);
    auto tokens = tokenize(spans, spanStyles);
    forcedBreaks_ = 0;
    auto lines = wrap(tokens);
    auto layout = place(lines, fontSize);
    layout->forcedBreaks = forcedBreaks_;
    return layout;
  }

  // Inside the box, with every word whole.
  bool fits(const TextLayout& layout) const {
    // The half pixel of slack absorbs the error of dividing by the scale in place() and
    // multiplying back here.
    float w = box_.x * scale_ + 0.5f, h = box_.y * scale_ + 0.5f;
    return layout.forcedBreaks == 0 && layout.size.y * scale_ <= h && layout.size.x * scale_ <= w;
  }

 private:
  int styleFor(const TextSpan& span, float fontSize) {
    // A span with its own size ignores fontSize, so it stays the same while a fitting search tries
    // others. 36 units at scale 1.5 become 54 pixels, and the result is at least 1.
    float units = span.size.value_or(fontSize);
    Style s{std::max(1, static_cast<int>(std::lround(units * scale_))), span.bold || settings_.bold, span.color};
    auto it = std::find(styles_.begin(), styles_.end(), s);
    if (it != styles_.end()) return static_cast<int>(it - styles_.begin());
    styles_.push_back(s);
    return static_cast<int>(styles_.size() - 1);
  }

  TextExtent measure(std::string_view text, int style) {
    return measurer_.measure(text, styles_[style].pixelSize, styles_[style].bold);
  }

  // Pieces are measured together, run by run, as they will be drawn: a character's width can depend
  // on its neighbours (shaping, and punctuation taking the font of the script around it).
  float lineWidth(const std::vector<Piece>& pieces) {
    float width = 0;
    for (size_t i = 0; i < pieces.size();) {
      std::string run = pieces[i].text;
      size_t j = i + 1;
      // Joins by the same rule as place(); otherwise a line accepted here could come out wider
      // there.
      for (; j < pieces.size() && pieces[j].style == pieces[i].style; ++j) run += pieces[j].text;
      width += measure(run, pieces[i].style).width;
      i = j;
    }
    return width;
  }

  static std::vector<Piece> piecesOf(const std::vector<Token>& tokens, size_t from, size_t to) {
    std::vector<Piece> pieces;
    for (size_t k = from; k < to; ++k) pieces.push_back({tokens[k].text, tokens[k].style});
    return pieces;
  }

  std::vector<Line> wrap(const std::vector<Token>& tokens) {
    // Without wrapping each word is accepted unmeasured and only Break tokens start lines.
    float maxWidth = settings_.wrap ? box_.x * scale_ : INFINITY;
    // Starting with one line means an empty text still counts as one line.
    std::vector<Line> lines(1);
    std::vector<Piece> spaces;  // between the line so far and the next word
    for (size_t i = 0; i < tokens.size();) {
      const Token& t = tokens[i];
      if (t.kind == TokenKind::Break) {
        lines.emplace_back();
        spaces.clear();
        ++i;
        continue;
      }
      if (t.kind == TokenKind::Space) {
        // Spaces wait here until a word follows on the same line. Those at the start or end of a
        // line are thus dropped and never count towards its width.
        if (!lines.back().pieces.empty()) spaces.push_back({t.text, t.style});
        ++i;
        continue;
      }
      // Glued words move as one unit, so a style change cannot cause a wrap.
      size_t end = i + 1;
      while (end < tokens.size() && tokens[end].kind == TokenKind::Word && tokens[end].glued) ++end;
      std::vector<Piece> word = piecesOf(tokens, i, end);
      auto& pieces = lines.back().pieces;
      std::vector<Piece> candidate = pieces;
      candidate.insert(candidate.end(), spaces.begin(), spaces.end());
      candidate.insert(candidate.end(), word.begin(), word.end());
      // With a limit of 100, a 60 px line, a 10 px space and a 30 px word fit exactly; a further
      // word goes to the next line.
      if (std::isinf(maxWidth) || lineWidth(candidate) <= maxWidth) {
        pieces = std::move(candidate);
      } else if (lineWidth(word) <= maxWidth) {
        // The current line is not empty here: with no pieces and no spaces the candidate would
        // equal the word and would have fitted. The push may reallocate lines, so pieces must not
        // be used after it.
        lines.push_back({std::move(word)});
      } else {
        if (!pieces.empty()) lines.emplace_back();
        // The last part stays on the current line, and following words may join it.
        splitLongWord(word, maxWidth, lines);
      }
      spaces.clear();
      i = end;
    }
    return lines;
  }

  // A word wider than the line, on a line of its own: break it between character clusters.
  void splitLongWord(const std::vector<Piece>& word, float maxWidth, std::vector<Line>& lines) {
    // Carries over from piece to piece, as they share the line. Clusters are measured one by one,
    // so the sum can differ from the width of the shaped run.
    float width = 0;
    for (const auto& piece : word) {
      std::string_view text = piece.text;
      std::string chunk;
      for (size_t i = 0; i < text.size();) {
        size_t j = clusterEnd(text, i);
        std::string_view cluster = text.substr(i, j - i);
        float w = measure(cluster, piece.style).width;
        // The second condition puts at least one cluster on each line, so a cluster wider than the
        // box cannot produce empty lines. Five clusters of 40 px in 100 px give lines of 2, 2 and
        // 1, with two forced breaks.
        if (width + w > maxWidth && (!lines.back().pieces.empty() || !chunk.empty())) {
          if (!chunk.empty()) lines.back().pieces.push_back({std::move(chunk), piece.style});
          // A moved-from string has an unspecified value, so it is cleared before reuse.
          chunk.clear();
          lines.emplace_back();
          width = 0;
          ++forcedBreaks_;
        }
        chunk += cluster;
        width += w;
        i = j;
      }
      if (!chunk.empty()) lines.back().pieces.push_back({std::move(chunk), piece.style});
    }
  }

  // Works in two passes: the first builds and measures runs line by line, the second sets
  // positions, which need the height of the whole block.
  std::shared_ptr<TextLayout> place(const std::vector<Line>& lines, float fontSize) {
    auto layout = std::make_shared<TextLayout>();
    layout->fontSize = fontSize;
    layout->lineCount = static_cast<int>(lines.size());
    struct PlacedLine {
      size_t firstRun, runCount;
      float width, ascent, descent;
    };
    std::vector<PlacedLine> placed;
    std::vector<float> runWidths, runAscents;
    for (const auto& line : lines) {
      PlacedLine pl{layout->runs.size(), 0, 0, 0, 0};
      int prevStyle = -1;
      for (const auto& piece : line.pieces) {
        if (piece.style == prevStyle) {
          layout->runs.back().text += piece.text;
          continue;
        }
        const Style& s = styles_[piece.style];
        layout->runs.push_back({piece.text, s.pixelSize, s.bold, s.color, {}, static_cast<int>(placed.size())});
        prevStyle = piece.style;
        ++pl.runCount;
      }
      for (size_t r = pl.firstRun; r < pl.firstRun + pl.runCount; ++r) {
        const auto& run = layout->runs[r];
        TextExtent e = measurer_.measure(run.text, run.pixelSize, run.bold);
        runWidths.push_back(e.width);
        runAscents.push_back(e.ascent);
        // Temporary: x counts from the line's start, in pixels, and y stays 0 until the baseline
        // is known.
        layout->runs[r].box = {pl.width, 0, e.width, e.ascent + e.descent};
        pl.width += e.width;
        pl.ascent = std::max(pl.ascent, e.ascent);
        pl.descent = std::max(pl.descent, e.descent);
      }
      if (pl.runCount == 0) {
        TextExtent e = measurer_.measure(" ", styles_[baseStyle_].pixelSize, styles_[baseStyle_].bold);
        pl.ascent = e.ascent;
        pl.descent = e.descent;
      }
      placed.push_back(pl);
    }
    float spacing = settings_.lineSpacing;
    float height = 0, widest = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
      float lineHeight = placed[i].ascent + placed[i].descent;
      // Spacing counts between lines, not after the last: two 40 px lines at 1.5 make 60 + 40 =
      // 100.
      height += i + 1 < placed.size() ? lineHeight * spacing : lineHeight;
      widest = std::max(widest, placed[i].width);
    }
    float boxW = box_.x * scale_, boxH = box_.y * scale_;
    // Blends the box top with the block height, y up. For a 100 px box and a 40 px block, top is
    // 100, 70 or 40 for top, middle or bottom alignment.
    float top = alignY(settings_.alignment) * boxH + (1 - alignY(settings_.alignment)) * height;
    float ax = alignX(settings_.alignment);
    size_t runIndex = 0;
    for (const auto& pl : placed) {
      float baseline = top - pl.ascent;
      // Snaps to whole pixels: a centred 151 px line in a 200 px box starts at 24.5, rounded to
      // 25.
      float x0 = std::round(ax * (boxW - pl.width));
      for (size_t r = pl.firstRun; r < pl.firstRun + pl.runCount; ++r, ++runIndex) {
        Rect& b = layout->runs[r].box;
        // Runs of one line share the baseline, so a smaller run starts lower than a larger one.
        float runTop = std::round(baseline + runAscents[runIndex]);
        b = {(x0 + b.x) / scale_, (runTop - b.h) / scale_, b.w / scale_, b.h / scale_};
      }
      top -= (pl.ascent + pl.descent) * spacing;
    }
    layout->size = {widest / scale_, height / scale_};
    return layout;
  }

  const TextSettings& settings_;
  Vec2 box_;
  float scale_;
  TextMeasurer& measurer_;
  std::vector<Style> styles_;
  int baseStyle_ = 0;
  int forcedBreaks_ = 0;
};

}  // namespace

namespace {

// A label without a best-fit range shrinks down to this share of its size before it breaks a word or
// lets its text out of its box.
constexpr float kShrinkFloor = 0.5f;

// The largest whole size in [lo, hi] whose layout fits; the layout at lo when none does.
std::shared_ptr<const TextLayout> largestFitting(Layouter& layouter, const std::vector<TextSpan>& spans, int lo,
                                                 int hi) {
  // The layout at lo is taken without a check, as the fallback. The binary search relies on larger
  // sizes not fitting once a smaller one fails.
  auto best = layouter.run(spans, static_cast<float>(lo));
  while (lo < hi) {
    // Rounds up so that lo = mid always makes progress; with 20 and 21 left, rounding down would
    // try 20 forever.
    int mid = (lo + hi + 1) / 2;
    auto trial = layouter.run(spans, static_cast<float>(mid));
    if (layouter.fits(*trial)) {
      best = trial;
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace

std::shared_ptr<const TextLayout> layoutText(std::string_view text, const TextSettings& settings, Vec2 box,
                                             float pixelScale, TextMeasurer& measurer) {
  // Written this way to catch NaN as well as zero and negatives, since place() divides by the
  // scale. The result has no lines at all.
  if (!(pixelScale > 0)) return std::make_shared<TextLayout>();
  std::vector<TextSpan> spans;
  if (settings.richText)
    spans = parseRichText(text);
  else if (!text.empty())
    spans.push_back({std::string(text), std::nullopt, false, std::nullopt});
  Layouter layouter(settings, box, pixelScale, measurer);
  if (settings.bestFit) {
    // Accepts the two bounds in either order. 10.5 to 20.7 searches 11 to 20; a range without a
    // whole size, such as 10.2 to 10.8, tries only 11.
    auto [from, to] = std::minmax(settings.bestFit->first, settings.bestFit->second);
    int lo = std::max(static_cast<int>(std::ceil(from)), 1);
    return largestFitting(layouter, spans, lo, std::max(static_cast<int>(std::floor(to)), lo));
  }
  auto asWritten = layouter.run(spans, settings.fontSize);
  // A box without area has nothing to fit into, so the text keeps its size.
  if (layouter.fits(*asWritten) || !(box.x > 0 && box.y > 0)) return asWritten;
  // A size of 36 searches 18 to 35. At size 1 the range is empty and the text stays as written.
  int lo = std::max(static_cast<int>(std::ceil(settings.fontSize * kShrinkFloor)), 1);
  int hi = static_cast<int>(std::ceil(settings.fontSize)) - 1;
  if (hi < lo) return asWritten;
  // If even lo does not fit, the text comes back at lo, not at its written size.
  return largestFitting(layouter, spans, lo, hi);
}

}  // namespace mb::ui
