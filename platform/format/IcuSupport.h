// Conversions between this layer's values and ICU's, shared by the formatters' sources.
#pragma once

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <string>

#include "platform/time/Date.h"

namespace platform::format::detail {

inline std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

inline icu::UnicodeString unicode(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

inline icu::Locale icuLocale(const std::string& identifier) { return icu::Locale::createFromName(identifier.c_str()); }

inline UDate icuDate(Date date) { return date.timeIntervalSince1970() * 1000.0; }

}  // namespace platform::format::detail
