/*
 * Trims by stepping over UTF-8 code points inward from both ends, and scans date patterns byte by
 * byte for an unquoted "a".
 */
#include "Glanceboard/Shared/Foundation Types/TextSupport.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace glanceboard {
namespace {

bool isSpace(UChar32 c) {
  return c == '\t' || c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
         c == 0x2029 || u_charType(c) == U_SPACE_SEPARATOR;
}

}  // namespace

// ICU's UTF-8 stepping macros cast in the C style.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
std::string trimmedWhitespaceAndNewlines(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    // An ill-formed sequence decodes to a negative value and counts as text, so its bytes are
    // kept.
    if (c < 0 || !isSpace(c)) break;
    begin = next;
  }
  int32_t end = length;
  // Stopping at `begin` makes text of white space alone come out empty.
  while (end > begin) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, 0, previous, c);
    if (c < 0 || !isSpace(c)) break;
    end = previous;
  }
  return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}
#pragma GCC diagnostic pop

bool patternHasDayPeriod(std::string_view pattern) {
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') {
      // A doubled quote flips the flag twice and changes nothing: "h 'o''clock' a" still ends
      // outside the quotes, and its last letter is found.
      quoted = !quoted;
    } else if (!quoted && c == 'a') {
      return true;
    }
  }
  return false;
}

}  // namespace glanceboard
