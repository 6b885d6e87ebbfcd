#include "Dawnsheet/Utils/Extensions/Foundation Types/StringHelpers.h"

#include <gtest/gtest.h>

#include "Glanceboard/Shared/Foundation Types/Localization.h"

namespace dawnsheet {
namespace {

TEST(StringHelpers, CapitalizedSentence) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"good night", "Good night"},
      {"good Night", "Good Night"},   // the rest keeps its case
      {"gOOD", "GOOD"},
      {"9 hours", "9 hours"},
      {" leading", " leading"},
      {"", ""},
      {"éclair", "Éclair"},
      {"\u01C6ungla", "\u01C5ungla"},  // a digraph takes its title case, not its upper case
  };
  for (const Case& c : cases) EXPECT_EQ(capitalizedSentence(c.text), c.expected) << c.text;
}

TEST(StringHelpers, IsSingleWord) {
  struct Case {
    const char* text;
    bool single;
  };
  const Case cases[] = {
      {"word", true}, {"  word \n", true}, {"two words", false}, {"two\twords", false},
      {"", false},    {" \n\t ", false},   {"no\u00A0break", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSingleWord(c.text), c.single) << c.text;
}

TEST(StringHelpers, FormattedLookup) {
  glanceboard::registerLocalizedTable("Tips", {{"tip.count", "%@ tips, %@ new"}, {"tip.order", "%2$@ before %1$@"},
                                               {"tip.printf", "%d%% %s %@"}});
  EXPECT_EQ(NSLocalizedString("tip.count", std::string("Tips"), "", {"3", "1"}), "3 tips, 1 new");
  EXPECT_EQ(NSLocalizedString("tip.order", std::string("Tips"), "", {"a", "b"}), "b before a");
  // Other specifiers are copied; a placeholder without an argument stays empty.
  EXPECT_EQ(NSLocalizedString("tip.printf", std::string("Tips"), "", {}), "%d% %s ");
  // A missing key formats the key itself; one without placeholders ignores the arguments.
  EXPECT_EQ(NSLocalizedString("missing.%@", std::string("Tips"), "", {"x"}), "missing.x");
  EXPECT_EQ(NSLocalizedString("plain.key", std::nullopt, "", {"x"}), "plain.key");
  glanceboard::clearLocalizedTables();
}

}  // namespace
}  // namespace dawnsheet
