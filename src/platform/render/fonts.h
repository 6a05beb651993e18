// Fonts: text measured and rasterised with SDL_ttf (HarfBuzz shaping), faces found with fontconfig.
// Main thread only.
//
// A text is split into runs by script, and each run goes to the first face of that script's chain
// that has its glyphs:
//   Latin (Vietnamese, Turkish...), Cyrillic, Greek   Noto Sans
//   Devanagari                                         Noto Sans Devanagari (shaped as "Deva")
//   kana, and Han in a text with kana                  Noto Sans CJK JP
//   Hangul, and Han in a text with Hangul              Noto Sans CJK KR
//   other Han                                          Noto Sans CJK SC
// Characters no chain face has go to whatever face fontconfig finds for them. Runs of one line sit
// on a common baseline.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/lru.h"
#include "platform/ui/text.h"

namespace mb::render {

enum class Script { Latin, Cyrillic, Greek, Devanagari, Japanese, Korean, Chinese, Other };

// The script a character belongs to; none for characters that follow their neighbours (spaces,
// digits, punctuation, combining marks).
std::optional<Script> scriptOf(char32_t cp);

class Fonts final : public ui::TextMeasurer {
 public:
  Fonts();
  ~Fonts() override;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // False when not even the Latin face was found (text then draws nothing).
  bool ready() const { return ready_; }

  ui::TextExtent measure(std::string_view text, int pixelSize, bool bold) override;
  // White text with coverage in alpha on a transparent ARGB8888 surface of measure()'s size,
  // baseline at the ascent; null for empty text. The caller frees it.
  SDL_Surface* rasterize(std::string_view text, int pixelSize, bool bold);

  // The face file a script's text would use (for tests and diagnostics); empty when none.
  std::string faceFile(Script script, bool bold);

 private:
  struct Face {
    std::string file;
    int index = 0;
    bool boldFace = false;  // the file is a bold face (else bold is synthesised)
  };
  struct Segment {
    size_t begin, end;  // bytes
    int face;
    Script script;
  };
  struct FontKey {
    int face, size;
    bool bold;
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyHash {
    size_t operator()(const FontKey& k) const { return (size_t(k.face) * 1315423911u) ^ (size_t(k.size) << 1) ^ k.bold; }
  };

  std::vector<Segment> segment(std::string_view text, bool bold);
  int chainFace(Script script, bool bold);
  int fallbackFace(char32_t cp, bool bold);
  int addFace(Face face);
  TTF_Font* font(int face, int size, bool bold);

  bool ready_ = false;
  std::vector<Face> faces_;
  std::unordered_map<std::string, int> chainFaces_;       // script and weight -> face, -1 when missing
  std::unordered_map<uint64_t, int> fallbackFaces_;       // code point and weight -> face
  LruCache<FontKey, TTF_Font*, FontKeyHash> fonts_;
  std::unordered_map<std::string, ui::TextExtent> measured_;
};

}  // namespace mb::render
