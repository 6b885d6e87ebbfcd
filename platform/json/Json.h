// JSON coding as the platform's default encoder and decoder do it.
//
// Stands in for the platform's JSON encoder and decoder with their default strategies: dates are
// numbers of seconds since the reference date 2001-01-01 UTC, raw data is a Base64 string, absent
// optionals are left out, and reading accepts the escaped slash "\/" the platform writes. Values are
// `nlohmann::ordered_json` (keys keep the order they were written in). Reading is strict where the
// decoder is strict: a Boolean is only `true` or `false` (never 0 or 1), an integer only a whole
// number within the target's range (3.0 reads as 3, 3.5 does not), a string only a string. Writing
// refuses NaN and the infinities instead of turning them into null.
//
// Records encode themselves by building an object with `set`/`setOptional`, and decode with
// `field`/`optionalField`, which name the failing key path in the error ("sessions[2].startTime:
// key not found").
#pragma once

#include "platform/time/Date.h"
#include "platform/time/Result.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

using Value = nlohmann::ordered_json;
// Raw bytes, Base64 in a document.
using Data = std::vector<std::uint8_t>;

// Arrays and objects nest at most this deep: deeper documents are refused when read and written, so
// that no reader, copy or writer of a value recurses without bound.
inline constexpr int kMaxDepth = 256;

// Parses a whole document; trailing text, invalid UTF-8, malformed syntax and nesting deeper than
// `kMaxDepth` are errors.
Result<Value> parse(std::string_view text);
// Parses a document whose root is an object, leaving out each member nested deeper than `kMaxDepth`
// (its key goes to `tooDeep`) instead of refusing the whole document.
Result<Value> parseObjectMembers(std::string_view text, std::vector<std::string>& tooDeep);
// Whether the value nests deeper than `kMaxDepth` (checked without recursion).
bool tooDeep(const Value& value);
// Writes a document compactly (or indented by 2 with `pretty`); a non-finite number or nesting
// deeper than `kMaxDepth` is an error.
Result<std::string> serialize(const Value& value, bool pretty = false);

std::string base64Encode(const Data& data);
// Standard alphabet with padding; anything else is an error.
Result<Data> base64Decode(std::string_view text);

// Decoding one value of a type; `path` names it in errors.
template <typename T>
Result<T> decode(const Value& value, const std::string& path);
template <>
Result<bool> decode<bool>(const Value& value, const std::string& path);
template <>
Result<std::int64_t> decode<std::int64_t>(const Value& value, const std::string& path);
template <>
Result<int> decode<int>(const Value& value, const std::string& path);
template <>
Result<double> decode<double>(const Value& value, const std::string& path);
template <>
Result<float> decode<float>(const Value& value, const std::string& path);
template <>
Result<std::string> decode<std::string>(const Value& value, const std::string& path);
template <>
Result<Date> decode<Date>(const Value& value, const std::string& path);
template <>
Result<Data> decode<Data>(const Value& value, const std::string& path);

// Encoding of the same types (dates as numbers, data as Base64).
inline Value encode(bool value) { return value; }
template <std::integral Integer>
  requires(!std::same_as<Integer, bool>)
Value encode(Integer value) {
  return value;
}
inline Value encode(double value) { return value; }
inline Value encode(float value) { return static_cast<double>(value); }
inline Value encode(const std::string& value) { return value; }
inline Value encode(const char* value) { return std::string(value); }
inline Value encode(Date value) { return value.timeIntervalSinceReferenceDate(); }
inline Value encode(const Data& value) { return base64Encode(value); }

// The key path of a member, for error messages: "a" + "b" gives "a.b"; an empty parent gives "b".
std::string memberPath(const std::string& parent, std::string_view key);

// A required member of an object: absent is "key not found", null is "value not found".
template <typename T>
Result<T> field(const Value& object, std::string_view key, const std::string& path = "") {
  const std::string at = memberPath(path, key);
  if (!object.is_object()) {
    return Error{"type mismatch: expected an object", path.empty() ? "(root)" : path};
  }
  auto it = object.find(std::string(key));
  if (it == object.end()) {
    return Error{"key not found", at};
  }
  if (it->is_null()) {
    return Error{"value not found", at};
  }
  return decode<T>(*it, at);
}

// An optional member: absent or null reads as nullopt; a present value must decode.
template <typename T>
Result<std::optional<T>> optionalField(const Value& object, std::string_view key, const std::string& path = "") {
  if (!object.is_object()) {
    return Error{"type mismatch: expected an object", path.empty() ? "(root)" : path};
  }
  auto it = object.find(std::string(key));
  if (it == object.end() || it->is_null()) {
    return std::optional<T>();
  }
  auto decoded = decode<T>(*it, memberPath(path, key));
  if (!decoded) {
    return decoded.error();
  }
  return std::optional<T>(std::move(decoded).value());
}

template <typename T>
void set(Value& object, std::string_view key, const T& value) {
  object[std::string(key)] = encode(value);
}

// Leaves the key out when the value is absent.
template <typename T>
void setOptional(Value& object, std::string_view key, const std::optional<T>& value) {
  if (value) {
    set(object, key, *value);
  }
}

}  // namespace platform::json
