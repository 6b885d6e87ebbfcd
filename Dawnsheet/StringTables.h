// The report extension's own string tables (its main bundle), registered with the platform's lookup.
#pragma once

namespace dawnsheet {

// resources/Dawnsheet/strings, or $DAWNSHEET_STRINGS_DIR; done once, safe to call again.
void registerDawnsheetStringTables();

}  // namespace dawnsheet
