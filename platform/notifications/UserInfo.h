// The user-info dictionary of a notification: values that keep their kinds, keys of any kind.
//
// Stands in for the property-list values a notification's user info holds: text, integers and
// floating-point numbers, truth values, dates, raw data, dictionaries and lists, nested freely.
// Dictionary keys are values too (the platform allows any hashable key), kept in insertion order.
//
// The bridge to JSON is the platform serialiser's: `isValidJSONObject` accepts only a dictionary
// whose keys are all text and whose values are, recursively, text, finite numbers, truth values,
// lists and such dictionaries (a date or raw data anywhere fails it); `toJSON` then writes that
// tree, `fromJSON` reads a JSON document back as values. Fixture files spell the kinds JSON lacks
// as one-key objects (`fromTaggedJSON`): {"$date": seconds since 2001}, {"$data": "Base64"},
// {"$jsonData": any JSON} for raw data holding that JSON's text, {"$dictionary": [[key, value], ...]}
// for keys that are not text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/base/Result.h"

namespace platform::notifications {

class UserInfoValue;
using UserInfoList = std::vector<UserInfoValue>;
// Key-value pairs in insertion order; a later pair with an equal key replaces the earlier one.
using UserInfoDictionary = std::vector<std::pair<UserInfoValue, UserInfoValue>>;
// A dictionary whose keys are all text.
using StringKeyedUserInfo = std::map<std::string, UserInfoValue>;

class UserInfoValue {
 public:
  enum class Kind : std::uint8_t { string, integer, real, boolean, date, data, dictionary, list, null };
  using Storage =
      std::variant<std::string, std::int64_t, double, bool, Date, json::Data, UserInfoDictionary, UserInfoList, std::nullptr_t>;

  UserInfoValue() : storage_(std::string()) {}
  UserInfoValue(std::string value) : storage_(std::move(value)) {}  // NOLINT: values convert as literals do
  UserInfoValue(const char* value) : storage_(std::string(value)) {}  // NOLINT
  UserInfoValue(std::int64_t value) : storage_(value) {}              // NOLINT
  UserInfoValue(int value) : storage_(static_cast<std::int64_t>(value)) {}  // NOLINT
  UserInfoValue(double value) : storage_(value) {}                    // NOLINT
  UserInfoValue(bool value) : storage_(value) {}                      // NOLINT
  UserInfoValue(Date value) : storage_(value) {}                      // NOLINT
  UserInfoValue(json::Data value) : storage_(std::move(value)) {}     // NOLINT
  UserInfoValue(UserInfoDictionary value) : storage_(std::move(value)) {}  // NOLINT
  UserInfoValue(UserInfoList value) : storage_(std::move(value)) {}   // NOLINT
  // The null object of a JSON document.
  UserInfoValue(std::nullptr_t) : storage_(nullptr) {}  // NOLINT

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  const Storage& storage() const { return storage_; }
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&storage_);
  }

  bool operator==(const UserInfoValue&) const = default;

 private:
  Storage storage_;
};

// The value of `key` (a text key); null when absent.
const UserInfoValue* find(const UserInfoDictionary& dictionary, std::string_view key);
// The dictionary keyed by text; nothing when one of its keys is not text.
std::optional<StringKeyedUserInfo> stringKeyed(const UserInfoDictionary& dictionary);
UserInfoDictionary fromStringKeyed(const StringKeyedUserInfo& dictionary);

// Whether the JSON serialiser takes the dictionary as it is (see above).
bool isValidJSONObject(const StringKeyedUserInfo& dictionary);
// The JSON tree of a valid object; an error for what `isValidJSONObject` refuses.
Result<json::Value> toJSON(const StringKeyedUserInfo& dictionary);
// A JSON document as values: whole numbers as integers, others as floating point.
UserInfoValue fromJSON(const json::Value& value);
// A fixture's tagged JSON (see above) as values; an error names a malformed tag.
Result<UserInfoValue> fromTaggedJSON(const json::Value& value, const std::string& path = "");

}  // namespace platform::notifications
