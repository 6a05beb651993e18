/*
 * Prepares text for tolerant comparison and measures how far two texts differ. Fold() takes a
 * short path for ASCII; other text is decomposed, stripped of marks, recomposed, spelled in ASCII
 * where it is Latin, and case-folded, in that order. Distance() compares code points exactly as
 * given, so case and accents count unless the caller folds first.
 */
#include "platform/text/fold.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace mb::text {

namespace {

// In other scripts, Thai for one, such marks can be vowels, so they must stay.
bool dropsMarks(UChar32 base) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(base, &status);
  return U_SUCCESS(status) && (script == USCRIPT_LATIN || script == USCRIPT_GREEK || script == USCRIPT_CYRILLIC);
}

// Decomposed text without the combining marks of the scripts that read the same without them.
icu::UnicodeString withoutMarks(const icu::UnicodeString& decomposed) {
  icu::UnicodeString out;
  // Remembers the last base character through a whole run of marks, so both accents of a
  // decomposed "ế" go. A mark at the very start has no base and is kept.
  bool afterDropper = false;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) {
      if (!afterDropper) out.append(c);
      continue;
    }
    afterDropper = dropsMarks(c);
    out.append(c);
  }
  return out;
}

// Latin-ASCII spells đ, ø, ł, æ and friends in ASCII. Made once; ICU transliterators are not safe to
// share between threads, hence the lock.
class LatinAscii {
 public:
  LatinAscii() {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    // Without a transliterator apply() leaves the text as it is, and folding carries on with the
    // other steps.
    if (U_FAILURE(status)) transliterator_.reset();
  }
  void apply(icu::UnicodeString& s) {
    if (!transliterator_) return;
    std::lock_guard lock(mutex_);
    transliterator_->transliterate(s);
  }

 private:
  std::unique_ptr<icu::Transliterator> transliterator_;
  std::mutex mutex_;
};

LatinAscii& latinAscii() {
  static LatinAscii instance;
  return instance;
}

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<UChar32> codePoints(std::string_view utf8) {
  const icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
  std::vector<UChar32> out;
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    out.push_back(c);
    // A character outside the basic plane takes two UTF-16 units; stepping by its length makes it
    // one entry, and so one edit in Distance().
    i += U16_LENGTH(c);
  }
  return out;
}

}  // namespace

std::string Fold(std::string_view utf8) {
  // Most captions and queries are plain ASCII: lower-casing is the whole fold there.
  if (isAscii(utf8)) {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
  if (U_SUCCESS(status)) {
    // Decomposing first splits "é" into "e" and an accent that can be dropped; the recomposing
    // below joins up again the marks that were kept.
    s = withoutMarks(nfd->normalize(s, status));
    if (U_SUCCESS(status)) s = nfc->normalize(s, status);
  }
  // Runs before case folding because it can yield capitals: "Łódź" has become "Łodz" by now, turns
  // into "Lodz" here and ends as "lodz".
  latinAscii().apply(s);
  s.foldCase(U_FOLD_CASE_DEFAULT);
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Levenshtein distance in a single row: before round i, row[j] is the cost of turning the first i
// - 1 code points of a into the first j of b. For "ab" and "b" the row goes from 0 1 to 1 1 to 2
// 1, so the answer is 1. If one text is empty, the answer is the length of the other.
int Distance(std::string_view a, std::string_view b) {
  const std::vector<UChar32> x = codePoints(a), y = codePoints(b);
  std::vector<int> row(y.size() + 1);
  for (size_t j = 0; j <= y.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= x.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= y.size(); ++j) {
      // Saved before it is overwritten, since the next column needs it as its diagonal.
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

}  // namespace mb::text
