/*
 * Converts user-info values to and from JSON, and between pair lists and text-keyed maps. Writing
 * walks the value tree and stops at the first value JSON cannot hold. Reading has a plain form
 * without errors of its own and a tagged form that can fail. The walks that can fail carry a path
 * down with them, so that an error names the place where it arose.
 */
#include "platform/notifications/UserInfo.h"

#include <cmath>

namespace platform::notifications {

const UserInfoValue* find(const UserInfoDictionary& dictionary, std::string_view key) {
  // The scan runs on past a match because the last of several equal keys counts: for (a, 1), (a,
  // 2) it points at 2. The pointer is into the dictionary and holds only while that is neither
  // changed nor destroyed.
  const UserInfoValue* found = nullptr;
  for (const auto& [k, v] : dictionary) {
    if (const auto* text = k.as<std::string>(); text && *text == key) found = &v;
  }
  return found;
}

std::optional<StringKeyedUserInfo> stringKeyed(const UserInfoDictionary& dictionary) {
  StringKeyedUserInfo result;
  for (const auto& [key, value] : dictionary) {
    const auto* text = key.as<std::string>();
    if (!text) return std::nullopt;
    // Assignment rather than insertion, so a repeated key ends with its last value, as in find.
    result[*text] = value;
  }
  return result;
}

UserInfoDictionary fromStringKeyed(const StringKeyedUserInfo& dictionary) {
  UserInfoDictionary result;
  // Pairs come out in the map's key order; the insertion order of a pair list does not survive a
  // trip through stringKeyed.
  for (const auto& [key, value] : dictionary) result.emplace_back(UserInfoValue(key), value);
  return result;
}

namespace {

Result<json::Value> valueToJSON(const UserInfoValue& value, const std::string& path) {
  switch (value.kind()) {
    case UserInfoValue::Kind::string:
      return json::Value(*value.as<std::string>());
    case UserInfoValue::Kind::integer:
      return json::Value(*value.as<std::int64_t>());
    case UserInfoValue::Kind::real: {
      const double number = *value.as<double>();
      // JSON has no spelling for NaN or infinity.
      if (!std::isfinite(number)) return Error{"not a JSON value: a number that is not finite", path};
      return json::Value(number);
    }
    case UserInfoValue::Kind::boolean:
      return json::Value(*value.as<bool>());
    case UserInfoValue::Kind::date:
      return Error{"not a JSON value: a date", path};
    case UserInfoValue::Kind::data:
      return Error{"not a JSON value: raw data", path};
    case UserInfoValue::Kind::dictionary: {
      json::Value object = json::Value::object();
      for (const auto& [key, item] : *value.as<UserInfoDictionary>()) {
        const auto* text = key.as<std::string>();
        // Member names in JSON are text, so a single other key, however deep, refuses the entire
        // tree.
        if (!text) return Error{"not a JSON value: a dictionary key that is not text", path};
        auto converted = valueToJSON(item, json::memberPath(path, *text));
        if (!converted) return converted.error();
        object[*text] = std::move(converted).value();
      }
      return object;
    }
    case UserInfoValue::Kind::null:
      return json::Value(nullptr);
    case UserInfoValue::Kind::list: {
      json::Value array = json::Value::array();
      const auto& list = *value.as<UserInfoList>();
      for (std::size_t i = 0; i < list.size(); ++i) {
        auto converted = valueToJSON(list[i], path + "[" + std::to_string(i) + "]");
        if (!converted) return converted.error();
        array.push_back(std::move(converted).value());
      }
      return array;
    }
  }
  return Error{"not a JSON value", path};
}

}  // namespace

// Does the full conversion and drops the tree, so the answer cannot differ from toJSON's; a caller
// that needs the tree saves work by calling toJSON alone.
bool isValidJSONObject(const StringKeyedUserInfo& dictionary) { return toJSON(dictionary).ok(); }

Result<json::Value> toJSON(const StringKeyedUserInfo& dictionary) {
  json::Value object = json::Value::object();
  for (const auto& [key, value] : dictionary) {
    auto converted = valueToJSON(value, key);
    if (!converted) return converted.error();
    object[key] = std::move(converted).value();
  }
  return object;
}

UserInfoValue fromJSON(const json::Value& value) {
  if (value.is_string()) return UserInfoValue(value.get<std::string>());
  if (value.is_boolean()) return UserInfoValue(value.get<bool>());
  if (value.is_number_integer()) {
    // Such a number does not fit a signed 64-bit integer: 9223372036854775807 stays an integer,
    // while 9223372036854775808 becomes a floating-point value.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return UserInfoValue(value.get<double>());
    }
    return UserInfoValue(value.get<std::int64_t>());
  }
  if (value.is_number()) return UserInfoValue(value.get<double>());
  if (value.is_array()) {
    UserInfoList list;
    for (const auto& item : value) list.push_back(fromJSON(item));
    return UserInfoValue(std::move(list));
  }
  if (value.is_object()) {
    UserInfoDictionary dictionary;
    for (const auto& [key, item] : value.items()) dictionary.emplace_back(UserInfoValue(key), fromJSON(item));
    return UserInfoValue(std::move(dictionary));
  }
  return UserInfoValue(nullptr);
}

Result<UserInfoValue> fromTaggedJSON(const json::Value& value, const std::string& path) {
  // Tags count only in an object with exactly one member; {"$date": 0, "x": 1} and unknown tags
  // fall through to the plain dictionary below. A dictionary whose only key is the text $date can
  // still be written as {"$dictionary": [["$date", 0]]}.
  if (value.is_object() && value.size() == 1) {
    const auto first = value.begin();
    const std::string tag = first.key();
    const json::Value& inner = first.value();
    if (tag == "$date") {
      auto date = json::decode<Date>(inner, json::memberPath(path, tag));
      if (!date) return date.error();
      return UserInfoValue(date.value());
    }
    if (tag == "$data") {
      auto data = json::decode<json::Data>(inner, json::memberPath(path, tag));
      if (!data) return data.error();
      return UserInfoValue(std::move(data).value());
    }
    if (tag == "$jsonData") {
      // The inner JSON is serialised as it stands, so tags within it stay ordinary members instead
      // of turning into dates or data.
      auto text = json::serialize(inner);
      if (!text) return Error{text.error().message, json::memberPath(path, tag)};
      return UserInfoValue(json::Data(text.value().begin(), text.value().end()));
    }
    if (tag == "$dictionary") {
      const std::string at = json::memberPath(path, tag);
      if (!inner.is_array()) return Error{"expected a list of [key, value] pairs", at};
      UserInfoDictionary dictionary;
      for (std::size_t i = 0; i < inner.size(); ++i) {
        const std::string itemPath = at + "[" + std::to_string(i) + "]";
        if (!inner[i].is_array() || inner[i].size() != 2) return Error{"expected a [key, value] pair", itemPath};
        // Key and value both go through the tagged reader, so a key may itself be a date or a
        // dictionary. Repeated keys stay as separate pairs.
        auto key = fromTaggedJSON(inner[i][0], itemPath + "[0]");
        if (!key) return key.error();
        auto item = fromTaggedJSON(inner[i][1], itemPath + "[1]");
        if (!item) return item.error();
        dictionary.emplace_back(std::move(key).value(), std::move(item).value());
      }
      return UserInfoValue(std::move(dictionary));
    }
  }
  // Lists and objects are walked here rather than left to fromJSON, which would read nested tags
  // as plain dictionaries.
  if (value.is_array()) {
    UserInfoList list;
    for (std::size_t i = 0; i < value.size(); ++i) {
      auto item = fromTaggedJSON(value[i], path + "[" + std::to_string(i) + "]");
      if (!item) return item.error();
      list.push_back(std::move(item).value());
    }
    return UserInfoValue(std::move(list));
  }
  if (value.is_object()) {
    UserInfoDictionary dictionary;
    for (const auto& [key, item] : value.items()) {
      auto converted = fromTaggedJSON(item, json::memberPath(path, key));
      if (!converted) return converted.error();
      dictionary.emplace_back(UserInfoValue(key), std::move(converted).value());
    }
    return UserInfoValue(std::move(dictionary));
  }
  return fromJSON(value);
}

}  // namespace platform::notifications
