// Decoding helpers the records share: nested records by key, with the key path in every error.
#pragma once

#include <charconv>
#include <optional>
#include <string>

#include "platform/json/Json.h"
#include "platform/time/Result.h"

// Unwraps a Result into `target`, or returns its error from the enclosing function.
#define GB_TRY(target, expression)           \
  do {                                       \
    auto gbResult = (expression);            \
    if (!gbResult) return gbResult.error();  \
    (target) = std::move(gbResult).value();  \
  } while (false)

namespace glanceboard::coding::detail {

// A single-precision number as the platform writes it: its shortest decimal form (0.84, not
// 0.8399999737739563).
inline platform::json::Value encodeFloat(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double widened = static_cast<double>(value);
  std::from_chars(text, written.ptr, widened);
  return widened;
}

inline std::string elementPath(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// A required member decoded by `decoder`: absent is "key not found", null "value not found".
template <typename T, typename Decoder>
platform::Result<T> requiredRecord(const platform::json::Value& object, const char* key, const std::string& path,
                                   Decoder decoder) {
  const std::string at = platform::json::memberPath(path, key);
  if (!object.is_object()) return platform::Error{"type mismatch: expected an object", path.empty() ? "(root)" : path};
  auto it = object.find(key);
  if (it == object.end()) return platform::Error{"key not found", at};
  if (it->is_null()) return platform::Error{"value not found", at};
  return decoder(*it, at);
}

// An optional member: absent or null is nullopt, a present value must decode.
template <typename T, typename Decoder>
platform::Result<std::optional<T>> optionalRecord(const platform::json::Value& object, const char* key,
                                                  const std::string& path, Decoder decoder) {
  if (!object.is_object()) return platform::Error{"type mismatch: expected an object", path.empty() ? "(root)" : path};
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::optional<T>();
  auto decoded = decoder(*it, platform::json::memberPath(path, key));
  if (!decoded) return decoded.error();
  return std::optional<T>(std::move(decoded).value());
}

inline platform::Result<platform::json::Value> asObject(const platform::json::Value& value, const std::string& path) {
  if (!value.is_object()) return platform::Error{"type mismatch: expected an object", path.empty() ? "(root)" : path};
  return value;
}

inline platform::Result<platform::json::Value> asArray(const platform::json::Value& value, const std::string& path) {
  if (!value.is_array()) return platform::Error{"type mismatch: expected an array", path.empty() ? "(root)" : path};
  return value;
}

}  // namespace glanceboard::coding::detail
