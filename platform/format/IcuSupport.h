// ICU helpers shared by the formatters' sources.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/intl/Icu.h"

namespace platform::format::detail {

using intl::icuDate;
using intl::icuLocale;
using intl::unicode;
using intl::utf8;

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
