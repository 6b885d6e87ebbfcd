/*
 * Checks the value tree carried as a notification's user info: which values can be written as
 * JSON, how keys are looked up and converted, and how tagged JSON builds values that plain JSON
 * lacks. A dictionary here is an ordered list of pairs whose keys may be any value, so it must
 * pass a conversion to text keys before it can be treated as a JSON object.
 */
#include "platform/notifications/UserInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform::notifications {
namespace {

TEST(UserInfo, JSONValidity) {
  struct Case {
    const char* name;
    UserInfoValue value;
    bool valid;
  };
  const Case cases[] = {
      {"text", UserInfoValue("a"), true},
      {"integer", UserInfoValue(3), true},
      {"real", UserInfoValue(0.5), true},
      {"Boolean", UserInfoValue(true), true},
      {"nested list and dictionary", UserInfoValue(UserInfoList{UserInfoDictionary{{"k", UserInfoList{1, "x"}}}}), true},
      {"date", UserInfoValue(Date(10)), false},
      {"data", UserInfoValue(json::Data{1, 2}), false},
      {"nested date", UserInfoValue(UserInfoDictionary{{"inner", UserInfoList{Date(1)}}}), false},
      {"nested data", UserInfoValue(UserInfoList{UserInfoList{json::Data{}}}), false},
      {"NaN", UserInfoValue(std::nan("")), false},
      {"infinity", UserInfoValue(UserInfoList{std::numeric_limits<double>::infinity()}), false},
      {"non-text key inside", UserInfoValue(UserInfoDictionary{{UserInfoValue(1), "x"}}), false},
  };
  for (const Case& c : cases) {
    // Each value sits under a text key, so the outer object is always acceptable and the value
    // alone decides. The nested cases show that the check goes down through lists and
    // dictionaries.
    const StringKeyedUserInfo dictionary{{"key", c.value}};
    EXPECT_EQ(isValidJSONObject(dictionary), c.valid) << c.name;
  }
  auto converted = toJSON({{"a", UserInfoList{1, 2.5, "x", false}}});
  ASSERT_TRUE(converted.ok());
  EXPECT_EQ(converted.value(), json::parse(R"({"a": [1, 2.5, "x", false]})").value());
}

TEST(UserInfo, KeysAndKinds) {
  const UserInfoDictionary mixed{{"a", 1}, {UserInfoValue(2), "two"}};
  // One key that is not text makes the whole conversion fail; the pair is not dropped.
  EXPECT_FALSE(stringKeyed(mixed));
  const UserInfoDictionary text{{"a", 1}, {"b", Date(3)}, {"a", 4}};
  const auto keyed = stringKeyed(text);
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->at("a"), UserInfoValue(4));  // a later pair replaces an earlier one
  EXPECT_EQ(find(text, "a")->kind(), UserInfoValue::Kind::integer);
  EXPECT_EQ(find(text, "b")->kind(), UserInfoValue::Kind::date);
  // A missing key gives a null pointer, so a result must be checked before use unless the key is
  // known to be there.
  EXPECT_EQ(find(text, "c"), nullptr);

  const UserInfoValue fromDocument = fromJSON(json::parse(R"({"i": 3, "r": 3.5, "s": "x", "l": [true]})").value());
  const auto* dictionary = fromDocument.as<UserInfoDictionary>();
  ASSERT_TRUE(dictionary);
  EXPECT_EQ(find(*dictionary, "i")->kind(), UserInfoValue::Kind::integer);
  EXPECT_EQ(find(*dictionary, "r")->kind(), UserInfoValue::Kind::real);
  EXPECT_EQ(find(*dictionary, "l")->kind(), UserInfoValue::Kind::list);
}

TEST(UserInfo, TaggedFixtures) {
  // A "$dictionary" is written as a list of pairs, which is how it can hold keys that are not
  // text, and the pairs keep their order. "$data" holds Base64: "AAE=" gives the bytes 0 and 1.
  auto value = fromTaggedJSON(json::parse(R"({"when": {"$date": 100}, "bytes": {"$data": "AAE="},
      "odd": {"$dictionary": [[1, "one"], [{"$date": 5}, true]]}, "plain": {"a": [1]}})").value());
  ASSERT_TRUE(value.ok()) << value.error().describe();
  const auto& dictionary = *value.value().as<UserInfoDictionary>();
  EXPECT_EQ(*find(dictionary, "when"), UserInfoValue(Date(100)));
  EXPECT_EQ(*find(dictionary, "bytes"), UserInfoValue(json::Data{0, 1}));
  const auto& odd = *find(dictionary, "odd")->as<UserInfoDictionary>();
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0].first, UserInfoValue(1));
  EXPECT_EQ(odd[1].first, UserInfoValue(Date(5)));
  EXPECT_EQ(find(dictionary, "plain")->kind(), UserInfoValue::Kind::dictionary);

  // The raw string leaves \n to the JSON parser, so the Base64 text holds a real line break, which
  // is refused. The error gives the path to the tag.
  auto bad = fromTaggedJSON(json::parse(R"({"x": {"$data": "A\nA="}})").value());
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().where, "x.$data");
  // A pair needs both key and value; [1] has only one element.
  EXPECT_FALSE(fromTaggedJSON(json::parse(R"({"$dictionary": [[1]]})").value()).ok());
}

}  // namespace
}  // namespace platform::notifications
