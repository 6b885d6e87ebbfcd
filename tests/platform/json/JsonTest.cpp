/*
 * Checks the JSON layer in both directions: values are built with typed setters and serialized, or
 * text is parsed and read back with typed getters that return a Result. Failures are part of the
 * contract, so many cases compare which key an error names and what it says. The rest covers the
 * limits: strict number and boolean reads, non-finite numbers, nesting depth and Base64 padding.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform::json {
namespace {

// A record with one field of each supported kind. Writing and reading are separate lists of the
// same keys, so a new field has to be added to both.
struct Sample {
  std::string name;
  Date start;
  std::optional<double> goal;
  Data blob;
  bool nap = false;
  std::int64_t count = 0;

  Value toJson() const {
    Value object = Value::object();
    set(object, "name", name);
    set(object, "start", start);
    // An empty optional writes no key at all, which the exact text in the round-trip test depends
    // on.
    setOptional(object, "goal", goal);
    set(object, "blob", blob);
    set(object, "nap", nap);
    set(object, "count", count);
    return object;
  }
  static Result<Sample> fromJson(const Value& object) {
    Sample s;
    auto name = field<std::string>(object, "name");
    auto start = field<Date>(object, "start");
    auto goal = optionalField<double>(object, "goal");
    auto blob = field<Data>(object, "blob");
    auto nap = field<bool>(object, "nap");
    auto count = field<std::int64_t>(object, "count");
    // All fields are read first, then the first error in this order is returned as a copy, because
    // the pointers refer to locals. Only after this loop may value() be called on the results.
    for (const Error* e : {name ? nullptr : &name.error(), start ? nullptr : &start.error(),
                           goal ? nullptr : &goal.error(), blob ? nullptr : &blob.error(),
                           nap ? nullptr : &nap.error(), count ? nullptr : &count.error()}) {
      if (e) return *e;
    }
    // Filled by position, so the order has to follow the member declarations.
    return Sample{name.value(), start.value(), goal.value(), blob.value(), nap.value(), count.value()};
  }
};

TEST(Json, RecordsRoundTripWithReferenceDatesBase64AndOmittedOptionals) {
  const Sample sample{"night", Date(788918400.5), std::nullopt, {0x00, 0xff, 0x10, 0x41}, true, -3};
  auto text = serialize(sample.toJson());
  ASSERT_TRUE(text);
  // The comparison is on exact text, so keys must come out in the order they were set. The bytes
  // 00 ff 10 give AP8Q, and the single byte 41 left over gives QQ with two padding signs.
  EXPECT_EQ(text.value(), R"({"name":"night","start":788918400.5,"blob":"AP8QQQ==","nap":true,"count":-3})");
  auto back = Sample::fromJson(parse(text.value()).value());
  ASSERT_TRUE(back) << back.error().describe();
  EXPECT_EQ(back.value().start, sample.start);
  EXPECT_EQ(back.value().blob, sample.blob);
  EXPECT_FALSE(back.value().goal.has_value());

  Sample withGoal = sample;
  withGoal.goal = 28800;
  EXPECT_EQ(Sample::fromJson(withGoal.toJson()).value().goal, 28800.0);
}

TEST(Json, ReadsTheEscapedSlash) {
  // Inside the raw string the backslashes reach the parser as they are, and each escaped slash
  // must be read as a plain one.
  auto value = parse(R"({"url":"tovrel:\/\/session\/1"})");
  ASSERT_TRUE(value);
  EXPECT_EQ(field<std::string>(value.value(), "url").value(), "tovrel://session/1");
}

TEST(Json, StrictReadsOfBooleansAndIntegers) {
  struct Case {
    const char* document;
    bool boolOk;
    bool intOk;
  } cases[] = {
      {R"({"v":true})", true, false},
      {R"({"v":1})", false, true},      // 1 is not a Boolean
      {R"({"v":3.0})", false, true},    // a whole float reads as an integer
      {R"({"v":3.5})", false, false},
      {R"({"v":9223372036854775807})", false, true},
      {R"({"v":9223372036854775808})", false, false},  // one past the range
      {R"({"v":-9.3e18})", false, false},
      {R"({"v":"1"})", false, false},
  };
  for (const auto& c : cases) {
    // Every document here is valid JSON, so a failure in the next two checks comes from the typed
    // read and not from parsing.
    const Value value = parse(c.document).value();
    EXPECT_EQ(field<bool>(value, "v").ok(), c.boolOk) << c.document;
    EXPECT_EQ(field<std::int64_t>(value, "v").ok(), c.intOk) << c.document;
  }
}

TEST(Json, ErrorsNameTheKeyAndTheKind) {
  const Value value = parse(R"({"a":null,"b":"x"})").value();
  struct Case {
    Error error;
    const char* where;
    const char* message;
  } cases[] = {
      {field<std::string>(value, "missing", "sessions[2]").error(), "sessions[2].missing", "key not found"},
      {field<std::string>(value, "a").error(), "a", "value not found"},
      {field<double>(value, "b").error(), "b", "type mismatch: expected a number, found string"},
      {field<Data>(value, "b").error(), "b", "data corrupted: Base64 text length is not a multiple of 4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.where, c.where);
    EXPECT_EQ(c.error.message, c.message);
  }
  EXPECT_FALSE(optionalField<std::string>(value, "a").value().has_value());  // null reads as absent
}

TEST(Json, RefusesMalformedDocumentsAndNonFiniteNumbers) {
  // In order: no text, an open object, text after the end, a byte that is not valid UTF-8, a
  // trailing comma, and a word that is not a JSON number.
  for (const char* bad : {"", "{", R"({"a":1} trailing)", "{\"a\":\"\xff\"}", "[1,]", "NaN"}) {
    EXPECT_FALSE(parse(bad)) << bad;
  }
  Value value = Value::object();
  value["ok"] = 1.5;
  // The infinity sits in an array inside the object, so the check has to look below the top level.
  value["nested"] = Value::array({1.0, std::numeric_limits<double>::infinity()});
  auto text = serialize(value);
  ASSERT_FALSE(text);
  EXPECT_NE(text.error().message.find("not finite"), std::string::npos);
  value["nested"] = Value::array({std::numeric_limits<double>::quiet_NaN()});
  EXPECT_FALSE(serialize(value));
}

TEST(Json, NestingIsBoundedWithoutRecursion) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit itself is still accepted; the far deeper text must come back as an error and not
  // exhaust the stack.
  ASSERT_TRUE(parse(nested(kMaxDepth)));
  auto deep = parse(nested(100000));
  ASSERT_FALSE(deep);
  EXPECT_NE(deep.error().message.find("nested deeper"), std::string::npos);

  std::vector<std::string> tooDeepKeys;
  // Reads an object member by member: the one nested too deep is left out and its key reported,
  // while its neighbour is kept, so one bad member does not cost the whole object.
  auto members = parseObjectMembers("{\"a\": " + nested(100000) + ", \"b\": " + nested(3) + "}", tooDeepKeys);
  ASSERT_TRUE(members);
  EXPECT_EQ(tooDeepKeys, std::vector<std::string>{"a"});
  EXPECT_FALSE(members.value().contains("a"));
  EXPECT_EQ(members.value()["b"], parse(nested(3)).value());

  Value value = Value::array();
  Value* inner = &value;
  // The outer array is the first level and the loop adds kMaxDepth more, one past the limit. Each
  // array gets a single element, so the pointer to the newest one stays valid while the next is
  // added inside it.
  for (int i = 0; i < kMaxDepth; ++i) inner = &inner->emplace_back(Value::array());
  EXPECT_TRUE(tooDeep(value));
  EXPECT_FALSE(serialize(value));
}

TEST(Json, Base64Table) {
  struct Case {
    Data data;
    const char* text;
  } cases[] = {{{}, ""}, {{'f'}, "Zg=="}, {{'f', 'o'}, "Zm8="}, {{'f', 'o', 'o'}, "Zm9v"}, {{'f', 'o', 'o', 'b'}, "Zm9vYg=="}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64Encode(c.data), c.text);
    EXPECT_EQ(base64Decode(c.text).value(), c.data);
  }
  // In order: a length that is not a multiple of 4, one character that holds too few bits for a
  // byte, data after padding, a character outside the alphabet, and padding at the front.
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zg="}) {
    EXPECT_FALSE(base64Decode(bad)) << bad;
  }
}

}  // namespace
}  // namespace platform::json

namespace platform::json {
namespace {

// Types other than the 64-bit integer used above must neither become floating point, which could
// print 7.0, nor be taken for a boolean; the real boolean has to stay one.
TEST(Json, EveryIntegerTypeEncodesAsAnInteger) {
  Value object = Value::object();
  set(object, "size", std::size_t{7});
  set(object, "short", static_cast<short>(-3));
  set(object, "flag", true);
  EXPECT_EQ(serialize(object).value(), R"({"size":7,"short":-3,"flag":true})");
}

}  // namespace
}  // namespace platform::json
