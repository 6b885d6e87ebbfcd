/*
 * Looks up and fills localised texts, and inspects text by whole characters rather than bytes. The
 * functions keep no state and do not depend on each other.
 */
#include "Dawnsheet/Utils/Extensions/Foundation Types/StringHelpers.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Shared/Foundation Types/TextSupport.h"
#include "platform/strings/Case.h"
#include "platform/strings/Strings.h"

namespace dawnsheet {

std::string NSLocalizedString(const std::string& key, const std::optional<std::string>& tableName,
                              const std::string& comment, const std::vector<std::string>& arguments) {
  (void)comment;
  return platform::strings::format(glanceboard::localizedString(key, tableName.value_or("")), arguments);
}

std::string capitalizedSentence(std::string_view text) {
  const std::string first = platform::strings::firstCharacter(text);
  // size() counts bytes, so the tail starts after the whole first character: in "élan" the "é"
  // takes two bytes and the rest begins at byte 2.
  return platform::strings::capitalized(first) + std::string(text.substr(first.size()));
}

namespace {

// White space and line breaks as the platform's character set counts them.
bool isWhitespaceOrNewline(UChar32 c) {
  return u_isUWhiteSpace(c) || u_charType(c) == U_SPACE_SEPARATOR || c == 0x85 || (c >= 0x09 && c <= 0x0D);
}

}  // namespace

bool isSingleWord(std::string_view text) {
  // Trimming comes first, so " deep " counts as one word, while "deep sleep" fails at the inner
  // space.
  const std::string trimmed = glanceboard::trimmedWhitespaceAndNewlines(text);
  if (trimmed.empty()) return false;
  const icu::UnicodeString value = icu::UnicodeString::fromUTF8(trimmed);
  // moveIndex32 advances by code point, so a character stored as two UTF-16 units is tested once
  // and never split.
  for (int32_t i = 0; i < value.length(); i = value.moveIndex32(i, 1)) {
    if (isWhitespaceOrNewline(value.char32At(i))) return false;
  }
  return true;
}

}  // namespace dawnsheet
