/*
 * Pins the exact text of the app's deep links and the words accepted when reading them. Tab links
 * are fixed strings, while session links carry an identifier that has to be escaped.
 */
#include "Glanceboard/Shared/DeepLinking/DeepLinking.h"

#include <gtest/gtest.h>

namespace glanceboard {
namespace {

TEST(DeepLinkingTest, TabLinksAndVocabulary) {
  EXPECT_EQ(DeepLinking::destinationURL::ringsURL(), "tovrel:///tab/rings");
  EXPECT_EQ(DeepLinking::destinationURL::qualityURL(), "tovrel:///tab/quality");
  EXPECT_EQ(DeepLinking::destinationURL::durationURL(), "tovrel:///tab/duration");
  // Lookup is case-sensitive, and an unknown word gives no value instead of a default tab.
  EXPECT_EQ(DeepLinking::tabDestination("quality"), DeepLinking::TabDestination::quality);
  EXPECT_EQ(DeepLinking::tabDestination("duration"), DeepLinking::TabDestination::duration);
  EXPECT_FALSE(DeepLinking::tabDestination("Quality"));
  EXPECT_EQ(DeepLinking::category("session"), DeepLinking::Category::session);
  EXPECT_FALSE(DeepLinking::category("tabs"));
  EXPECT_EQ(DeepLinking::scheme, "tovrel");
}

TEST(DeepLinkingTest, SessionIdentifiersStayOneSegment) {
  struct Case {
    std::optional<std::string> identifier;
    const char* url;
  };
  // A slash, question mark, hash or percent sign in the identifier would change how the link is
  // split, so each is escaped; an equals sign and dots stay. Other text is escaped byte by byte in
  // UTF-8. An absent identifier and an empty one give the same link.
  const Case cases[] = {
      {std::nullopt, "tovrel:///session/"},
      {"", "tovrel:///session/"},
      {"3F2A-11", "tovrel:///session/3F2A-11"},
      {"a/../tab/rings", "tovrel:///session/a%2F..%2Ftab%2Frings"},
      {"x?y=1#z", "tovrel:///session/x%3Fy=1%23z"},
      {"50% night", "tovrel:///session/50%25%20night"},
      {"Nacht\xC3\xBC", "tovrel:///session/Nacht%C3%BC"},
  };
  for (const auto& c : cases) EXPECT_EQ(DeepLinking::destinationURL::sessionURL(c.identifier), c.url);
}

}  // namespace
}  // namespace glanceboard
