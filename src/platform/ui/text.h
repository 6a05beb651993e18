// Text layout for labels: text wrapped into lines where the Unicode line-breaking rules allow (between
// words; between characters of scripts written without spaces), lines into runs of one style, placed
// in a box.
// Measuring goes through TextMeasurer, which the renderer implements with its fonts; until one is
// installed an approximate measurer keeps layout working (tests, headless tools). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/geometry.h"

namespace mb::ui {

// Nine places a block can sit in its box.
enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Horizontal part: 0 left, 0.5 centre, 1 right. Vertical part: 0 bottom, 0.5 middle, 1 top (y up).
float alignX(Alignment a);
float alignY(Alignment a);

// One line of text at one size, in pixels. Ascent and descent are both positive.
struct TextExtent {
  float width = 0;
  float ascent = 0;
  float descent = 0;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // `text` has no line breaks; the result is what the renderer will draw for it, to the pixel.
  virtual TextExtent measure(std::string_view text, int pixelSize, bool bold) = 0;
};

// The measurer labels use; null puts the approximate one back. Installing another invalidates every
// label's cached layout. The measurer must outlive its installation.
void setTextMeasurer(TextMeasurer* measurer);
TextMeasurer& textMeasurer();
uint64_t textMeasurerGeneration();

// A stretch of one line drawn in one style. `box` is in the label's local units (y up); the renderer
// draws the run's text `pixelSize` pixels high into it, top-left of the text at the top-left of the box.
struct TextRun {
  std::string text;
  int pixelSize = 0;
  bool bold = false;
  std::optional<Color> color;  // none: the label's colour
  Rect box;
  int line = 0;  // counted from the top
};

struct TextLayout {
  std::vector<TextRun> runs;
  int lineCount = 0;
  float fontSize = 0;    // the size used, after best fit
  Vec2 size;             // of the text block, in local units
  int forcedBreaks = 0;  // line breaks inside a word that was wider than the line
};

struct TextSettings {
  float fontSize = 36;
  bool bold = false;
  bool richText = false;
  bool wrap = true;
  Alignment alignment = Alignment::Center;
  float lineSpacing = 1.f;
  // When set, the largest whole size in [min, max] whose text fits the box with every word whole
  // (sizes of <size> tags are kept as written). Without it a text that does not fit shrinks, down to
  // half its size, before a word is broken.
  std::optional<std::pair<float, float>> bestFit;
  friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

// Lays `text` out in a box of `box` local units; `pixelScale` is how many screen pixels one local unit
// covers, so glyphs are measured at the size they are drawn. '\n' breaks lines.
std::shared_ptr<const TextLayout> layoutText(std::string_view text, const TextSettings& settings, Vec2 box,
                                             float pixelScale, TextMeasurer& measurer);

// UTF-8 helpers shared with the renderer.
// Decodes the code point at s[i] and moves i past it; malformed bytes come back as U+FFFD.
char32_t nextCodePoint(std::string_view s, size_t& i);
// True for marks that attach to the character before them (never a line break before one).
bool isCombining(char32_t cp);
// Wide characters (CJK, Hangul, kana) take about one em.
bool isWide(char32_t cp);

}  // namespace mb::ui
