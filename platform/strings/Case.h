// Case mapping of text by a locale's rules, and the platform's word capitalisation.
//
// Stands in for the platform string's `uppercased(with:)` and `capitalized`. Mapping works on
// whole Unicode text (German "ß" upper-cases to "SS", Turkish "i" to "İ" under a Turkish locale);
// text that is not valid UTF-8 comes back unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::strings {

// Upper case by the rules of `locale` (an ICU identifier such as "de_DE"; empty: the root rules).
std::string uppercased(std::string_view text, std::string_view locale);
std::string lowercased(std::string_view text, std::string_view locale);
// Every word's first letter upper case, the rest lower case, by the root rules.
std::string capitalized(std::string_view text);
// The first user-perceived character of `text` (a whole grapheme cluster); empty for empty text.
std::string firstCharacter(std::string_view text);
// The number of user-perceived characters (grapheme clusters) of `text`; invalid UTF-8 counts bytes.
size_t characterCount(std::string_view text);

}  // namespace platform::strings
