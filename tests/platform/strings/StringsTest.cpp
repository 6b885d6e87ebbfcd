/*
 * Checks placeholder substitution in templates and the lookup of localized strings in JSON tables.
 * The first test runs a table of templates through format. The second writes its own tables to a
 * temporary directory, registers it and switches the current locale between lookups. Resource
 * directories and locale are shared state, so that test resets both at its end.
 */
#include "platform/strings/Strings.h"

#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace platform::strings {
namespace {

TEST(Strings, TemplatesSubstituteOnlyTextPlaceholders) {
  // Positions count from one, so %0$@ is as much out of range as %3$@ is with a single argument.
  struct Case {
    const char* templateText;
    std::vector<std::string> arguments;
    const char* expected;
  } cases[] = {
      {"You slept %@ hours", {"7"}, "You slept 7 hours"},
      {"%2$@ before %1$@", {"a", "b"}, "b before a"},
      {"%@ and %@", {"one"}, "one and "},           // never reads past the arguments
      {"%3$@|%0$@", {"x"}, "|"},                    // out of range positions are empty
      {"100%% sure %d %s %n %x", {}, "100% sure %d %s %n %x"},  // printf sequences stay text
      {"%@", {"%@ %n"}, "%@ %n"},                   // arguments are never re-read as templates
      {"trailing %", {}, "trailing %"},
      {"%12", {}, "%12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format(c.templateText, c.arguments), c.expected) << c.templateText;
  }
}

TEST(Strings, TablesByNameWithLanguageFilesAndTheKeyAsFallback) {
  // mkdtemp replaces the X's in place, so this must be a writable array, not a pointer to a
  // literal.
  char pattern[] = "/tmp/nt-strings-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  ASSERT_TRUE(files::writeFile(dir + "/AlarmLocalizable.json", R"({"alarm.title":"Alarm","alarm.snooze":"Snooze"})"));
  ASSERT_TRUE(files::writeFile(dir + "/AlarmLocalizable.de.json", R"({"alarm.title":"Wecker"})"));
  ASSERT_TRUE(files::writeFile(dir + "/Broken.json", "{not json"));
  resetResourceDirectories();
  addResourceDirectory(dir);

  Locale::setCurrent(Locale("en_US"));
  EXPECT_EQ(localizedString("alarm.title", "AlarmLocalizable"), "Alarm");
  Locale::setCurrent(Locale("de_DE"));
  EXPECT_EQ(localizedString("alarm.title", "AlarmLocalizable"), "Wecker");
  // The German file lacks this key, so the base table answers. With no match in either, the key
  // itself comes back.
  EXPECT_EQ(localizedString("alarm.snooze", "AlarmLocalizable"), "Snooze");
  EXPECT_EQ(localizedString("alarm.missing", "AlarmLocalizable"), "alarm.missing");
  EXPECT_EQ(localizedString("any", "Broken"), "any");
  EXPECT_EQ(localizedString("any", "NoSuchTable"), "any");

  Locale::setCurrent(std::nullopt);
  resetResourceDirectories();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform::strings
