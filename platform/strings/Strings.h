// Localised strings: tables of key to text, loaded from files by table name, and safe templates.
//
// Stands in for the platform's localised-string lookup and its string-format templates. A table
// is a JSON object of key to text in a file `<Table>.json`, or `<Table>.<language>.json` for the
// current locale's language, found in the registered resource directories (each area registers its
// own, e.g. `resources/widgets/strings`); the language-specific file wins, then the plain one, then
// later directories in registration order. A key missing from every table reads as the key itself.
//
// Templates: `format` substitutes only "%@" (the next argument) and "%n$@" (the n-th argument,
// from 1) with text arguments, and "%%" with "%". Every other "%" sequence is copied as it is, and
// a placeholder without a matching argument becomes empty, so no outside text is ever a printf
// format and nothing is read past the arguments given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::strings {

// Adds a directory to search for tables (later registrations are searched later); one already
// listed is not added again.
void addResourceDirectory(std::string directory);
// Forgets every registered directory and cached table (tests).
void resetResourceDirectories();

// The text of `key` in `table` for the current locale, or `key` when no table has it.
std::string localizedString(std::string_view key, std::string_view table);
// The text if some table has it.
std::optional<std::string> lookup(std::string_view key, std::string_view table);

// Fills a template as described above.
std::string format(std::string_view templateText, const std::vector<std::string>& arguments);

}  // namespace platform::strings
