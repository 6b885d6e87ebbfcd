/*
 * Maps case and finds user-perceived characters by decoding UTF-8 into an ICU string, letting ICU
 * apply its rules, and encoding the result back. Each public function first checks that its bytes
 * survive that round trip, and works on the raw bytes when they do not. The two character
 * functions walk ICU's grapheme boundaries, whose offsets count UTF-16 units, not bytes.
 */
#include "platform/strings/Case.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace platform::strings {

namespace {

bool isValidUTF8(std::string_view text) {
  const icu::UnicodeString decoded = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string back;
  decoded.toUTF8String(back);
  // Decoding turns ill-formed bytes into U+FFFD, so they come back different: a lone 0xFF returns
  // as three bytes. A U+FFFD already in the text survives and counts as valid.
  return back == text;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string uppercased(std::string_view text, std::string_view locale) {
  if (!isValidUTF8(text)) return std::string(text);
  icu::UnicodeString value = unicode(text);
  value.toUpper(locale.empty() ? icu::Locale::getRoot() : icu::Locale(std::string(locale).c_str()));
  return utf8(value);
}

std::string lowercased(std::string_view text, std::string_view locale) {
  if (!isValidUTF8(text)) return std::string(text);
  icu::UnicodeString value = unicode(text);
  value.toLower(locale.empty() ? icu::Locale::getRoot() : icu::Locale(std::string(locale).c_str()));
  return utf8(value);
}

std::string capitalized(std::string_view text) {
  if (!isValidUTF8(text)) return std::string(text);
  icu::UnicodeString value = unicode(text);
  value.toTitle(nullptr, icu::Locale::getRoot());
  return utf8(value);
}

std::string firstCharacter(std::string_view text) {
  if (text.empty() || !isValidUTF8(text)) return std::string(text.substr(0, text.empty() ? 0 : 1));
  const icu::UnicodeString value = unicode(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return utf8(value.tempSubString(0, 1));
  characters->setText(value);
  characters->first();
  const int32_t end = characters->next();
  // For "e" followed by U+0301 the first boundary after 0 is 2, so both units are returned as one
  // character.
  return utf8(value.tempSubString(0, end == icu::BreakIterator::DONE ? value.length() : end));
}

size_t characterCount(std::string_view text) {
  if (text.empty()) return 0;
  if (!isValidUTF8(text)) return text.size();
  const icu::UnicodeString value = unicode(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return static_cast<size_t>(value.countChar32());
  characters->setText(value);
  size_t count = 0;
  // Starting at boundary 0, every further boundary closes one character: "e", U+0301, "x" has
  // boundaries 0, 2 and 3, so the count is 2.
  characters->first();
  while (characters->next() != icu::BreakIterator::DONE) ++count;
  return count;
}

}  // namespace platform::strings
