// Helpers for composing localised sentences: a formatted lookup, sentence capitalisation and a
// single-word test. The discover extension compiles this file too.
//
// The formatted lookup fills the table's text through the safe template filler
// (`platform::strings::format`): only "%@" and "%n$@" take arguments, so a translation's other
// specifiers are copied as they stand and a placeholder without an argument stays empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dawnsheet {

// The text of `key` in `tableName` (none: the default table; the key itself when missing) filled
// with `arguments` in order. `comment` is for translators only.
std::string NSLocalizedString(const std::string& key, const std::optional<std::string>& tableName,
                              const std::string& comment = "", const std::vector<std::string>& arguments = {});

// The first character capitalised, the rest as it is.
std::string capitalizedSentence(std::string_view text);
// Not empty after trimming white space and line breaks, and none left inside.
bool isSingleWord(std::string_view text);

}  // namespace dawnsheet
