/*
 * Reads whole files into memory, judges their kind from the first bytes, and collects text keys
 * from C++ source and Markdown. The kind checks go through readFile, which gives an empty string
 * for a file it cannot open, so a missing file fails in the same way as one of the wrong kind. The
 * two key scanners take text that is already loaded and work by simple pattern, not by parsing the
 * language. They return sets, so a key that occurs twice is reported once.
 */
#include "content/content_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "support/testing.h"

namespace mb::content::testing {

std::filesystem::path assetsDir() { return mb::testing::sourceDir() / "assets"; }
std::filesystem::path contentDir() { return mb::testing::sourceDir() / "content"; }

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file) {
  std::string head = readFile(file).substr(0, 24);
  // A PNG starts with an 8-byte signature, then the IHDR chunk: length at 8, type at 12, width at
  // 16, height at 20. So 24 bytes are enough, and fewer are refused before any is indexed.
  if (head.size() < 24 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  auto be32 = [&](size_t at) {
    uint32_t value = 0;
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
    // bits. Bytes 00 01 00 00 would give 65536, and 00 00 01 00 gives 256.
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(head[at + i]);
    return static_cast<int>(value);
  };
  return std::make_pair(be32(16), be32(20));
}

// compare copes with a text shorter than four bytes: it is just unequal.
bool isOggFile(const std::filesystem::path& file) { return readFile(file).compare(0, 4, "OggS") == 0; }

bool isMp3File(const std::filesystem::path& file) {
  std::string head = readFile(file).substr(0, 3);
  if (head.size() < 3) return false;
  // Without an ID3 tag, an MPEG frame opens with eleven set bits: all of the first byte and the
  // top three of the second. 0xFF 0xFB passes, as 0xFB & 0xE0 is 0xE0.
  bool frame_sync = static_cast<unsigned char>(head[0]) == 0xff && (static_cast<unsigned char>(head[1]) & 0xe0) == 0xe0;
  return head == "ID3" || frame_sync;
}

// Without a slash the whole address is returned; with one at the end, the result is empty.
std::string lastSegment(std::string_view address) {
  size_t slash = address.rfind('/');
  return std::string(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

namespace {

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t skipSpaces(std::string_view text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  // May equal text.size(), so callers check the bound before they index.
  return at;
}

// After a call's name at `at`: the literal of `( "..."`, or nothing when the argument is not a plain literal.
std::optional<std::string> literalArgument(std::string_view text, size_t at) {
  at = skipSpaces(text, at);
  if (at >= text.size() || text[at] != '(') return std::nullopt;
  at = skipSpaces(text, at + 1);
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  // The search stops at a quote or a backslash, whichever comes first. A backslash means an
  // escape, and such a literal is refused rather than returned half-read.
  size_t close = text.find_first_of("\"\\", at + 1);
  if (close == std::string_view::npos || text[close] != '"') return std::nullopt;
  return std::string(text.substr(at + 1, close - at - 1));
}

}  // namespace

std::set<std::string> textKeysInSource(std::string_view source) {
  std::set<std::string> keys;
  for (std::string_view name : {std::string_view("Get"), std::string_view("setKey")}) {
    for (size_t at = source.find(name); at != std::string_view::npos; at = source.find(name, at + 1)) {
      // The name must stand as a whole word: "GetText" and "myGet" do not count, while "text.Get"
      // and "::Get" do.
      bool starts_word = at == 0 || !isIdentifierChar(source[at - 1]);
      size_t after = at + name.size();
      bool ends_word = after >= source.size() || !isIdentifierChar(source[after]);
      if (!starts_word || !ends_word) continue;
      if (auto key = literalArgument(source, after)) keys.insert(*key);
    }
  }
  return keys;
}

std::set<std::string> textKeysInDoc(std::string_view markdown) {
  std::set<std::string> keys;
  std::istringstream lines{std::string(markdown)};
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '|') continue;
    // Column one must open with a backtick, which drops heading rows and the dashed line below
    // them.
    size_t open = skipSpaces(line, 1);
    if (open >= line.size() || line[open] != '`') continue;
    size_t close = line.find('`', open + 1);
    if (close == std::string::npos || close == open + 1) continue;
    std::string key = line.substr(open + 1, close - open - 1);
    // Code in backticks that is not lower-case letters, digits and underscores is no key, such as
    // `Get`.
    bool snake = std::all_of(key.begin(), key.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    size_t bar = skipSpaces(line, close + 1);
    // The closing backtick must be followed by the cell's bar: "| `ok_label` | OK |" gives
    // ok_label, but "| `ok_label` and more |" gives nothing.
    if (snake && bar < line.size() && line[bar] == '|') keys.insert(key);
  }
  return keys;
}

}  // namespace mb::content::testing
