#include "Glanceboard/Shared/Foundation Types/Localization.h"

#include <cstdlib>
#include <mutex>

#include "platform/strings/Strings.h"

#ifndef GLANCEBOARD_STRINGS_DIR
#define GLANCEBOARD_STRINGS_DIR "resources/Glanceboard/strings"
#endif

namespace glanceboard {
namespace {

struct Tables {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, std::string>> byName;
};

Tables& tables() {
  static Tables instance;
  return instance;
}

}  // namespace

std::string localizedString(const std::string& key, const std::string& table, const std::string& defaultValue) {
  Tables& all = tables();
  std::lock_guard lock(all.mutex);
  if (auto found = all.byName.find(table); found != all.byName.end()) {
    if (auto entry = found->second.find(key); entry != found->second.end()) return entry->second;
  }
  // The platform's default table is "Localizable".
  if (auto text = platform::strings::lookup(key, table.empty() ? "Localizable" : table)) return *text;
  return defaultValue.empty() ? key : defaultValue;
}

void registerLocalizedTable(const std::string& table, std::map<std::string, std::string> entries) {
  Tables& all = tables();
  std::lock_guard lock(all.mutex);
  all.byName[table] = std::move(entries);
}

void clearLocalizedTables() {
  Tables& all = tables();
  std::lock_guard lock(all.mutex);
  all.byName.clear();
}

void registerGlanceboardStringTables() {
  // Adding a directory already listed changes nothing, so a reset of the directories (a test's) is
  // undone by the next call.
  const char* override = std::getenv("GLANCEBOARD_STRINGS_DIR");
  platform::strings::addResourceDirectory(override ? override : GLANCEBOARD_STRINGS_DIR);
}

}  // namespace glanceboard
