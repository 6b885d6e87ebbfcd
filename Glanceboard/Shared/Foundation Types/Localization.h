// Looks up the extensions' localised texts by key in a named table of the running deliverable.
//
// Texts come from the platform's string tables (`platform/strings`; the default table is
// "Localizable"), over which a deliverable or a test may lay tables of its own with
// `registerLocalizedTable`. A key no table holds reads as the given default value, or as the key
// itself when the default is empty, as the platform does. The lookup is safe from any thread.
#pragma once

#include <map>
#include <string>

namespace glanceboard {

// The default table has the empty name.
std::string localizedString(const std::string& key, const std::string& table = "",
                            const std::string& defaultValue = "");

// Replaces the entries of `table` (keys to texts).
void registerLocalizedTable(const std::string& table, std::map<std::string, std::string> entries);
void clearLocalizedTables();

// Registers the widget extension's own string tables (resources/Glanceboard/strings, or
// $GLANCEBOARD_STRINGS_DIR) with the platform's lookup; done once, safe to call again.
void registerGlanceboardStringTables();

}  // namespace glanceboard
