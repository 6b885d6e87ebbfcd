/*
 * Turns an identifier into an ICU locale, using the root locale for bogus ones.
 */
#include "platform/intl/Icu.h"

namespace platform::intl {

icu::Locale icuLocale(const std::string& identifier) {
  icu::Locale locale = icu::Locale::createFromName(identifier.c_str());
  return locale.isBogus() ? icu::Locale::getRoot() : locale;
}

}  // namespace platform::intl
