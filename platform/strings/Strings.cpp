/*
 * Looks up localised text in JSON tables and fills templates with text arguments. A process-wide
 * registry, guarded by one mutex, holds the directories to search and the tables merged from them.
 * The first lookup of a table in a language reads its files and caches the merged result; adding a
 * new directory or resetting drops the cache, so the next lookup reads again. The template code
 * shares no state with this.
 */
#include "platform/strings/Strings.h"

#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"
#include "platform/json/Json.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::strings {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::string> directories;
  // (table, language) -> key -> text; tables are read once.
  std::map<std::pair<std::string, std::string>, std::map<std::string, std::string, std::less<>>> tables;
};

Registry& registry() {
  // Never deleted, so lookups made while other statics are being destroyed still find it.
  static auto* shared = new Registry();  // process lifetime
  return *shared;
}

// "de" of "de_DE", "pt" of "pt-BR".
std::string languageOf(const std::string& locale) {
  const auto cut = locale.find_first_of("_-@");
  return cut == std::string::npos ? locale : locale.substr(0, cut);
}

void loadFile(const std::string& path, std::map<std::string, std::string, std::less<>>& into) {
  auto text = files::readFile(path);
  if (!text) {
    return;
  }
  auto parsed = json::parse(text.value());
  if (!parsed || !parsed.value().is_object()) {
    return;  // a malformed table is skipped, never fatal
  }
  for (auto it = parsed.value().begin(); it != parsed.value().end(); ++it) {
    // The first text loaded for a key stays, so the order of the calls in lookup sets the
    // precedence.
    if (it.value().is_string() && into.find(it.key()) == into.end()) {
      into.emplace(it.key(), it.value().get<std::string>());
    }
  }
}

}  // namespace

void addResourceDirectory(std::string directory) {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  if (std::find(shared.directories.begin(), shared.directories.end(), directory) != shared.directories.end()) return;
  shared.directories.push_back(std::move(directory));
  shared.tables.clear();
}

void resetResourceDirectories() {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  shared.directories.clear();
  shared.tables.clear();
}

std::optional<std::string> lookup(std::string_view key, std::string_view table) {
  const std::string language = languageOf(Locale::current().identifier());
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  auto slot = shared.tables.find({std::string(table), language});
  if (slot == shared.tables.end()) {
    // Built under the lock, so two threads cannot load the same table twice. A table with no files
    // is cached empty as well, and files added later go unseen until the directories change.
    std::map<std::string, std::string, std::less<>> merged;
    for (const auto& directory : shared.directories) {
      loadFile(directory + "/" + std::string(table) + "." + language + ".json", merged);
      loadFile(directory + "/" + std::string(table) + ".json", merged);
    }
    slot = shared.tables.emplace(std::make_pair(std::string(table), language), std::move(merged)).first;
  }
  auto found = slot->second.find(key);
  if (found == slot->second.end()) {
    return std::nullopt;
  }
  return found->second;
}

std::string localizedString(std::string_view key, std::string_view table) {
  auto text = lookup(key, table);
  return text ? *text : std::string(key);
}

std::string format(std::string_view templateText, const std::vector<std::string>& arguments) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < templateText.size(); ++i) {
    const char c = templateText[i];
    if (c != '%' || i + 1 >= templateText.size()) {
      out += c;
      continue;
    }
    if (templateText[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    if (templateText[i + 1] == '@') {
      if (next < arguments.size()) {
        out += arguments[next];
      }
      ++next;
      ++i;
      continue;
    }
    // "%n$@": digits, a dollar sign, an at sign.
    std::size_t j = i + 1;
    std::size_t position = 0;
    // The bound stops the value at 999999 at most, so a long run of digits cannot overflow it.
    while (j < templateText.size() && templateText[j] >= '0' && templateText[j] <= '9' && position < 100000) {
      position = position * 10 + static_cast<std::size_t>(templateText[j] - '0');
      ++j;
    }
    if (j > i + 1 && j + 1 < templateText.size() && templateText[j] == '$' && templateText[j + 1] == '@') {
      // Positions count from 1; "%0$@" and a position past the end add nothing.
      if (position >= 1 && position <= arguments.size()) {
        out += arguments[position - 1];
      }
      // Leaves i on the at sign, and the loop steps past it: for "%2$@" at 0, j is 2 and i becomes
      // 3.
      i = j + 1;
      continue;
    }
    out += c;  // any other sequence stays as written
  }
  return out;
}

}  // namespace platform::strings
