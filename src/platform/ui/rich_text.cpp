/*
 * Turns label markup into styled spans in one left-to-right scan. parseRichText finds each
 * candidate between '<' and '>', parseTag decides whether it is understood, and SpanBuilder keeps
 * a stack of open values per tag kind. A span takes the stack tops in force when its text arrives,
 * so pending text has to be flushed before a tag is applied.
 */
#include "platform/ui/rich_text.h"

#include <charconv>

namespace mb::ui {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The whole string must be a number, so "12px" fails the end check. Writing the test as !(v > 0)
// also turns away NaN, which from_chars accepts.
std::optional<float> parseSize(std::string_view s) {
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size() || !(v > 0)) return std::nullopt;
  return v;
}

enum class TagKind { Color, Bold, Size };

struct Tag {
  explicit Tag(TagKind k, bool close = false) : kind(k), closing(close) {}
  TagKind kind;
  bool closing;
  Color color;
  float size = 0;
};

// Matching is exact and case-sensitive: "B" or "b " gives none, and the caller leaves it visible
// as text.
std::optional<Tag> parseTag(std::string_view body) {
  bool closing = !body.empty() && body.front() == '/';
  if (closing) {
    body.remove_prefix(1);
    if (body == "color") return Tag(TagKind::Color, true);
    if (body == "b") return Tag(TagKind::Bold, true);
    if (body == "size") return Tag(TagKind::Size, true);
    return std::nullopt;
  }
  if (body == "b") return Tag(TagKind::Bold);
  if (body.starts_with("color=")) {
    auto c = parseHexColor(body.substr(6));
    if (!c) return std::nullopt;
    Tag t(TagKind::Color);
    t.color = *c;
    return t;
  }
  if (body.starts_with("size=")) {
    auto s = parseSize(body.substr(5));
    if (!s) return std::nullopt;
    Tag t(TagKind::Size);
    t.size = *s;
    return t;
  }
  return std::nullopt;
}

class SpanBuilder {
 public:
  void text(std::string_view s) {
    if (s.empty()) return;
    TextSpan style = current();
    if (!spans_.empty()) {
      TextSpan& last = spans_.back();
      // Merges across tags that leave the style unchanged: "<b>a</b><b>b</b>" gives one bold span
      // "ab".
      if (last.color == style.color && last.bold == style.bold && last.size == style.size) {
        last.text += s;
        return;
      }
    }
    style.text = std::string(s);
    spans_.push_back(std::move(style));
  }
  // False when the tag is shown as text instead.
  bool apply(const Tag& t) {
    switch (t.kind) {
      case TagKind::Color:
        return step(colors_, t.closing, t.color);
      case TagKind::Bold:
        return step(bolds_, t.closing, true);
      case TagKind::Size:
        return step(sizes_, t.closing, t.size);
    }
    return false;
  }
  std::vector<TextSpan> take() { return std::move(spans_); }

 private:
  template <class T>
  static bool step(std::vector<T>& stack, bool closing, T value) {
    if (!closing) {
      stack.push_back(value);
      return true;
    }
    // Nothing of this kind is open, so the caller shows the closing tag literally.
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }
  TextSpan current() const {
    TextSpan s;
    if (!colors_.empty()) s.color = colors_.back();
    s.bold = !bolds_.empty();
    if (!sizes_.empty()) s.size = sizes_.back();
    return s;
  }

  std::vector<TextSpan> spans_;
  std::vector<Color> colors_;
  std::vector<bool> bolds_;
  std::vector<float> sizes_;
};

}  // namespace

std::optional<Color> parseHexColor(std::string_view hex) {
  if (hex.empty() || hex.front() != '#') return std::nullopt;
  hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 1, so the six-digit form is opaque. Each digit pair becomes value / 255: "80"
  // gives 128 / 255, about 0.502.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::vector<TextSpan> parseRichText(std::string_view markup) {
  SpanBuilder out;
  size_t plainStart = 0, i = 0;
  while (i < markup.size()) {
    if (markup[i] != '<') {
      ++i;
      continue;
    }
    // Looking for either bracket lets a second '<' abandon the first, so in "a < <b>x</b>" the
    // lone '<' stays text and <b> is still found.
    size_t close = markup.find_first_of("<>", i + 1);
    if (close == std::string_view::npos || markup[close] != '>') {
      ++i;
      continue;
    }
    auto tag = parseTag(markup.substr(i + 1, close - i - 1));
    // plainStart stays put here, so the unknown tag goes out with the plain text around it at the
    // next flush.
    if (!tag) {
      i = close + 1;
      continue;
    }
    out.text(markup.substr(plainStart, i - plainStart));
    if (out.apply(*tag)) {
      plainStart = close + 1;
    } else {
      out.text(markup.substr(i, close + 1 - i));
      plainStart = close + 1;
    }
    i = close + 1;
  }
  // The tail takes whatever styles are still on the stacks, which is how an unclosed tag runs to
  // the end.
  out.text(markup.substr(plainStart));
  return out.take();
}

}  // namespace mb::ui
