// Conversions between this layer's values and ICU's, held once for every library backed by ICU (the
// calendar, the formatters): not a service of the phone, only how its text, dates and locale
// identifiers reach ICU.
#pragma once

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/Date.h"

namespace platform::intl {

inline std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

inline icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline UDate icuDate(Date date) { return date.timeIntervalSince1970() * 1000.0; }

// An identifier ICU cannot read (stored or received text, "en***_US") gives a bogus locale, which ICU's
// date formats dereference as if it had data: such identifiers format as the root locale.
icu::Locale icuLocale(const std::string& identifier);

}  // namespace platform::intl
