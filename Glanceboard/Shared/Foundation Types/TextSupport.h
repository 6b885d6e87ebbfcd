// Text utilities the helpers share: trimming Unicode white space and finding day-period letters.
#pragma once

#include <string>
#include <string_view>

namespace glanceboard {

// `text` without leading and trailing white space and line breaks, Unicode spaces included
// (no-break, narrow no-break, thin and the other space separators).
std::string trimmedWhitespaceAndNewlines(std::string_view text);

// Whether a date pattern holds the day-period letter "a" outside its quoted literals.
bool patternHasDayPeriod(std::string_view pattern);

}  // namespace glanceboard
