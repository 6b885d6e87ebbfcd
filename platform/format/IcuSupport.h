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

// An identifier ICU cannot read (stored or received text, "en***_US") gives a bogus locale, which ICU's
// date formats dereference as if it had data: such identifiers format as the root locale.
inline icu::Locale icuLocale(const std::string& identifier) {
  icu::Locale locale = icu::Locale::createFromName(identifier.c_str());
  return locale.isBogus() ? icu::Locale::getRoot() : locale;
}

inline UDate icuDate(Date date) { return date.timeIntervalSince1970() * 1000.0; }

}  // namespace platform::format::detail
