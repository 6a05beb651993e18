/*
 * Chooses fonts for text of mixed scripts through fontconfig, then measures and draws it with
 * SDL_ttf. segment() cuts a text into runs of one face and one script; measure() adds up the runs'
 * widths and takes their greatest ascent and descent, and rasterize() draws the same runs side by
 * side on a surface of that size. Faces are known by their index in faces_, which is only appended
 * to here, so indices kept in the lookup caches and segments stay valid. Opened fonts are cached
 * by face, size and bold.
 */
#include "platform/render/fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <optional>

#include "platform/store/log.h"

namespace mb::render {

namespace {

constexpr size_t kOpenFonts = 64;
constexpr size_t kMeasuredTexts = 20000;
constexpr int kProbeSize = 16;  // size of the fonts asked whether they have a glyph

struct ChainEntry {
  const char* family;
  const char* lang;
  const char* scriptTag;  // ISO 15924, for HarfBuzz
};

ChainEntry chainEntry(Script s) {
  switch (s) {
    case Script::Latin:
      return {"Noto Sans", "en", "Latn"};
    case Script::Cyrillic:
      return {"Noto Sans", "ru", "Cyrl"};
    case Script::Greek:
      return {"Noto Sans", "el", "Grek"};
    case Script::Devanagari:
      return {"Noto Sans Devanagari", "hi", "Deva"};
    case Script::Japanese:
      return {"Noto Sans CJK JP", "ja", "Hani"};
    case Script::Korean:
      return {"Noto Sans CJK KR", "ko", "Hang"};
    case Script::Chinese:
      return {"Noto Sans CJK SC", "zh-cn", "Hani"};
    case Script::Other:
      break;
  }
  // No language: matchFace leaves a null one out of the pattern.
  return {"Noto Sans", nullptr, "Zyyy"};
}

bool isKana(char32_t c) { return (c >= 0x3040 && c <= 0x30ff) || (c >= 0x31f0 && c <= 0x31ff) || (c >= 0xff66 && c <= 0xff9f); }
bool isHangul(char32_t c) { return (c >= 0x1100 && c <= 0x11ff) || (c >= 0x3130 && c <= 0x318f) || (c >= 0xac00 && c <= 0xd7af); }

// Asks fontconfig for the best face; charset narrows it to faces with that character.
std::optional<std::pair<std::string, std::pair<int, bool>>> matchFace(const char* family, const char* lang, bool bold,
                                                                     char32_t needs) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcCharSet* charset = nullptr;
  if (needs) {
    charset = FcCharSetCreate();
    FcCharSetAddChar(charset, needs);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
  }
  // FcFontMatch expects a pattern that has been through both the configuration's and the default
  // substitutions.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::optional<std::pair<std::string, std::pair<int, bool>>> out;
  if (match) {
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    bool covers = true;
    if (needs) {
      FcCharSet* has = nullptr;
      // FcFontMatch returns the closest face even if it lacks the character, so the coverage is
      // checked on the result.
      covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, needs);
    }
    // The file name belongs to `match`, so it is copied into `out` before the pattern is
    // destroyed. A face of demibold weight or more is reported as bold.
    if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      out = {{reinterpret_cast<const char*>(file), {index, weight >= FC_WEIGHT_DEMIBOLD}}};
    FcPatternDestroy(match);
  }
  if (charset) FcCharSetDestroy(charset);
  FcPatternDestroy(pattern);
  return out;
}

}  // namespace

// No value means a neutral character, such as a digit, a space, punctuation or a combining mark;
// segment() gives it the script of its neighbours.
std::optional<Script> scriptOf(char32_t c) {
  // Setting bit 0x20 folds upper case to lower, so 'A' (0x41) is tested as 'a' (0x61).
  if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? std::optional(Script::Latin) : std::nullopt;
  if (c < 0xc0 || (c >= 0x0300 && c <= 0x036f) || (c >= 0x2000 && c <= 0x206f) || c == 0xd7 || c == 0xf7)
    return std::nullopt;
  if (c < 0x0300 || (c >= 0x1e00 && c <= 0x1eff) || (c >= 0x2c60 && c <= 0x2c7f) || (c >= 0xa720 && c <= 0xa7ff))
    return Script::Latin;
  if ((c >= 0x0370 && c <= 0x03ff) || (c >= 0x1f00 && c <= 0x1fff)) return Script::Greek;
  if (c >= 0x0400 && c <= 0x052f) return Script::Cyrillic;
  if ((c >= 0x0900 && c <= 0x097f) || (c >= 0xa8e0 && c <= 0xa8ff)) return Script::Devanagari;
  if (c == 0x200c || c == 0x200d || (c >= 0xfe00 && c <= 0xfe0f)) return std::nullopt;
  if (isKana(c)) return Script::Japanese;
  if (isHangul(c)) return Script::Korean;
  if ((c >= 0x2e80 && c <= 0x2fdf) || (c >= 0x3000 && c <= 0x303f) || (c >= 0x3400 && c <= 0x4dbf) ||
      (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xff65) ||
      (c >= 0x20000 && c <= 0x3ffff))
    return Script::Chinese;
  return Script::Other;
}

Fonts::Fonts() : fonts_(kOpenFonts, [](TTF_Font*& f) { TTF_CloseFont(f); }) {
  if (TTF_Init() != 0) {
    log::error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    return;
  }
  if (!FcInit()) {
    log::error("text: fontconfig did not start");
    return;
  }
  // Reached only when both libraries have started; a Latin face is the minimum, since the other
  // scripts fall back to it.
  ready_ = chainFace(Script::Latin, false) >= 0;
  if (!ready_) log::error("text: no Latin font found (install fonts-noto-core)");
}

Fonts::~Fonts() {
  // The fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  fonts_.clear();
  if (TTF_WasInit()) TTF_Quit();
}

// Reuses the index of an equal face. Scripts that resolve to the same file then share opened
// fonts, and segment() can compare faces by index.
int Fonts::addFace(Face face) {
  for (size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i].file == face.file && faces_[i].index == face.index && faces_[i].boldFace == face.boldFace)
      return static_cast<int>(i);
  faces_.push_back(std::move(face));
  return static_cast<int>(faces_.size() - 1);
}

int Fonts::chainFace(Script script, bool bold) {
  std::string key = std::to_string(static_cast<int>(script)) + (bold ? "b" : "r");
  if (auto it = chainFaces_.find(key); it != chainFaces_.end()) return it->second;
  ChainEntry entry = chainEntry(script);
  int face = -1;
  if (auto m = matchFace(entry.family, entry.lang, bold, 0)) face = addFace({m->first, m->second.first, m->second.second});
  // A failed lookup is kept as -1 too, so fontconfig is asked once for each script and weight.
  chainFaces_[key] = face;
  return face;
}

int Fonts::fallbackFace(char32_t cp, bool bold) {
  // The code point moves up one bit to make room for bold: bold U+0041 gives 0x83, regular 0x82.
  uint64_t key = (static_cast<uint64_t>(cp) << 1) | (bold ? 1 : 0);
  if (auto it = fallbackFaces_.find(key); it != fallbackFaces_.end()) return it->second;
  int face = -1;
  if (auto m = matchFace("Noto Sans", nullptr, bold, cp)) face = addFace({m->first, m->second.first, m->second.second});
  fallbackFaces_[key] = face;
  return face;
}

// `face` must be a valid index, not -1. The cache owns the returned font, so callers must not
// close it; null means it could not be opened.
TTF_Font* Fonts::font(int face, int size, bool bold) {
  FontKey key{face, size, bold};
  if (auto** f = fonts_.find(key)) return *f;
  const Face& info = faces_[face];
  TTF_Font* f = TTF_OpenFontIndex(info.file.c_str(), size, info.index);
  if (!f) {
    log::warning("text: cannot open " + info.file + ": " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // Synthetic bold only where the match is not a bold face itself; otherwise the strokes would be
  // thickened twice.
  if (bold && !info.boldFace) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  return fonts_.insert(key, f);
}

std::string Fonts::faceFile(Script script, bool bold) {
  int face = chainFace(script, bold);
  return face >= 0 ? faces_[face].file : std::string();
}

std::vector<Fonts::Segment> Fonts::segment(std::string_view text, bool bold) {
  // Chinese, Japanese and Korean share ideographs, so the whole text decides how they are read.
  // Kana anywhere settles on Japanese and ends the scan; Hangul gives Korean, but the scan goes on
  // because kana may still follow.
  Script han = Script::Chinese;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = ui::nextCodePoint(text, i);
    if (isKana(cp)) {
      han = Script::Japanese;
      break;
    }
    if (isHangul(cp)) han = Script::Korean;
  }

  struct Char {
    size_t begin;
    char32_t cp;
    std::optional<Script> script;
  };
  std::vector<Char> chars;
  for (size_t i = 0; i < text.size();) {
    size_t begin = i;
    char32_t cp = ui::nextCodePoint(text, i);
    auto s = scriptOf(cp);
    if (s == Script::Chinese) s = han;
    chars.push_back({begin, cp, s});
  }
  std::optional<Script> firstStrong;
  for (auto& c : chars)
    if (c.script) {
      firstStrong = c.script;
      break;
    }
  // Neutral characters take the script before them, and leading ones the first script found: in "1
  // Ж" the digit and the space become Cyrillic. A text with no script at all counts as Latin.
  Script current = firstStrong.value_or(Script::Latin);
  for (auto& c : chars) {
    if (c.script)
      current = *c.script;
    else
      c.script = current;
  }

  std::vector<Segment> out;
  int lastFace = -1;
  for (size_t k = 0; k < chars.size(); ++k) {
    const Char& c = chars[k];
    int face = chainFace(*c.script, bold);
    // Combining marks and control characters stay in the previous character's face, so a mark is
    // shaped together with its base.
    bool mark = ui::isCombining(c.cp) || c.cp < 0x20;
    if (mark && lastFace >= 0) {
      face = lastFace;
    } else if (face >= 0 && c.cp > 0x20) {
      // Whether a glyph exists doesn't depend on the size, so one small probe font serves texts of
      // every size.
      TTF_Font* probe = font(face, kProbeSize, bold);
      if (!probe || !TTF_GlyphIsProvided32(probe, c.cp)) {
        int fallback = fallbackFace(c.cp, bold);
        if (fallback >= 0) face = fallback;
      }
    }
    if (face < 0) face = chainFace(Script::Latin, bold);
    // With no face at all the character is dropped, and the gap it leaves keeps the runs on either
    // side from merging.
    if (face < 0) continue;
    size_t end = k + 1 < chars.size() ? chars[k + 1].begin : text.size();
    // The script must match as well as the face, because a run is shaped with a single script tag.
    if (!out.empty() && out.back().face == face && out.back().script == *c.script && out.back().end == c.begin)
      out.back().end = end;
    else
      out.push_back({c.begin, end, face, *c.script});
    lastFace = face;
  }
  return out;
}

ui::TextExtent Fonts::measure(std::string_view text, int pixelSize, bool bold) {
  std::string key;
  key.reserve(text.size() + 8);
  // The separator keeps the text apart from the size: without it "a1" at size 2 and "a" at size 12
  // would share a key.
  key.append(text).push_back('\x1f');
  key += std::to_string(pixelSize);
  key.push_back(bold ? 'b' : 'r');
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;

  ui::TextExtent e;
  // Starting from the Latin font's metrics gives an empty text a line height, and keeps lines in
  // small scripts from being lower than Latin ones.
  if (int latin = chainFace(Script::Latin, bold); latin >= 0)
    if (TTF_Font* f = font(latin, pixelSize, bold)) {
      e.ascent = static_cast<float>(TTF_FontAscent(f));
      // SDL_ttf reports the descent as a negative number below the baseline; here it is kept
      // positive.
      e.descent = static_cast<float>(-TTF_FontDescent(f));
    }
  for (const auto& seg : segment(text, bold)) {
    TTF_Font* f = font(seg.face, pixelSize, bold);
    if (!f) continue;
    // Set before each use, since scripts that share a face share one TTF_Font and the last tag
    // would otherwise remain.
    TTF_SetFontScriptName(f, chainEntry(seg.script).scriptTag);
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    std::string part(text.substr(seg.begin, seg.end - seg.begin));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, part.c_str(), &w, &h) == 0) e.width += static_cast<float>(w);
    e.ascent = std::max(e.ascent, static_cast<float>(TTF_FontAscent(f)));
    e.descent = std::max(e.descent, static_cast<float>(-TTF_FontDescent(f)));
  }
  // A full cache is emptied as a whole; entries are cheap to measure again.
  if (measured_.size() >= kMeasuredTexts) measured_.clear();
  measured_.emplace(std::move(key), e);
  return e;
}

// Returns a new surface that the caller must free, or null when there is nothing to draw or the
// surface can't be made. The glyphs are white, with their shape in the alpha channel.
SDL_Surface* Fonts::rasterize(std::string_view text, int pixelSize, bool bold) {
  ui::TextExtent e = measure(text, pixelSize, bold);
  int width = static_cast<int>(e.width), height = static_cast<int>(e.ascent + e.descent);
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  const SDL_Color white{255, 255, 255, 255};
  int x = 0;
  for (const auto& seg : segment(text, bold)) {
    TTF_Font* f = font(seg.face, pixelSize, bold);
    if (!f) continue;
    TTF_SetFontScriptName(f, chainEntry(seg.script).scriptTag);
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    std::string part(text.substr(seg.begin, seg.end - seg.begin));
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, part.c_str(), white);
    if (!glyphs) continue;
    // Copy, not blend: the target is transparent and blending would darken the edges.
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
    // Puts all runs on one baseline: with an overall ascent of 20, a run whose font has an ascent
    // of 15 starts at y = 5.
    SDL_Rect dst{x, static_cast<int>(e.ascent) - TTF_FontAscent(f), glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs, nullptr, out, &dst);
    x += glyphs->w;
    SDL_FreeSurface(glyphs);
  }
  return out;
}

}  // namespace mb::render
