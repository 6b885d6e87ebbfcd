// Conversions between this layer's values and ICU's, shared by the formatters' sources.
#pragma once

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cstddef>
#include <map>
#include <memory>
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

// The format kept for this thread under `key` (an ICU format is not safe to share between threads),
// made by `make` when missing: building one loads its locale's data and costs far more than
// formatting, and views format the same few values for every frame they draw. A format `make`
// cannot build (null) is not kept; past `limit` formats the kept ones are all dropped. Each call
// site keeps its own.
template <class Format, class Key, class Make>
Format* keptFormat(const Key& key, std::size_t limit, Make make) {
  thread_local std::map<Key, std::unique_ptr<Format>> kept;
  if (auto found = kept.find(key); found != kept.end()) return found->second.get();
  std::unique_ptr<Format> made = make();
  if (!made) return nullptr;
  if (kept.size() >= limit) kept.clear();
  return kept.emplace(key, std::move(made)).first->second.get();
}

}  // namespace platform::format::detail
