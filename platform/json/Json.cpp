/*
 * Converts between JSON text, JSON values and typed C++ values, reporting failures as errors
 * instead of letting the JSON library's exceptions out. Parsing and serializing enforce the same
 * nesting limit, so what one accepts is not too deep for the other. The decode specialisations
 * build on each other: narrow numbers go through the wide ones, dates through double and binary
 * data through string and Base64. Each takes the path of its value so that an error can say where
 * it arose.
 */
#include "platform/json/Json.h"

#include <cmath>
#include <limits>

namespace platform::json {
namespace {

// Recurses once per nesting level, so callers must bound the depth first, as serialize does with
// tooDeep.
bool allFinite(const Value& value) {
  if (value.is_number_float()) {
    return std::isfinite(value.get<double>());
  }
  if (value.is_structured()) {
    for (const auto& element : value) {
      if (!allFinite(element)) {
        return false;
      }
    }
  }
  return true;
}

const char* typeName(const Value& value) { return value.type_name(); }

// An empty path means the document itself and is shown as "(root)".
Error mismatch(const char* expected, const Value& value, const std::string& path) {
  return Error{std::string("type mismatch: expected ") + expected + ", found " + typeName(value),
               path.empty() ? "(root)" : path};
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet. Returns -1 for any other character, including "=", which base64Decode must
// handle beforehand.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

Result<Value> parse(std::string_view text) {
  // The parser itself does not recurse; values past the depth are dropped as they are read.
  bool deep = false;
  // The outermost container starts at depth 0, so exactly kMaxDepth nested levels pass. With a
  // limit of 3, [[[1]]] would pass and [[[[1]]]] would not.
  const Value::parser_callback_t limit = [&deep](int depth, Value::parse_event_t event, Value&) {
    if ((event == Value::parse_event_t::object_start || event == Value::parse_event_t::array_start) &&
        depth >= kMaxDepth) {
      deep = true;
      return false;
    }
    return true;
  };
  try {
    Value value = Value::parse(text.begin(), text.end(), limit);
    // Refusing a container only discards it and parsing goes on, so the flag is what turns an
    // incomplete value into an error.
    if (deep) {
      return Error{"data corrupted: nested deeper than " + std::to_string(kMaxDepth) + " levels", "(root)"};
    }
    return value;
  } catch (const Value::exception& e) {
    return Error{std::string("data corrupted: ") + e.what(), "(root)"};
  }
}

// Unlike parse, drops just the top-level members that nest too deeply, appends their keys to
// tooDeepKeys and returns the rest. The list is not cleared first.
Result<Value> parseObjectMembers(std::string_view text, std::vector<std::string>& tooDeepKeys) {
  std::string member;
  bool deep = false;
  const Value::parser_callback_t limit = [&](int depth, Value::parse_event_t event, Value& parsed) {
    using Event = Value::parse_event_t;
    // Keys at depth 1 belong to the outermost object. Remembering the current one lets the end
    // event, which carries no key, name the member being dropped.
    if (event == Event::key && depth == 1) {
      member = parsed.get<std::string>();
      deep = false;
    } else if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxDepth) {
      deep = true;
      // Drops only the container that is too deep; the flag stays set until the enclosing member
      // ends.
      return false;
    } else if (depth == 1 && deep && (event == Event::object_end || event == Event::array_end)) {
      // Depth 1 at an end event means the member's whole value is complete. Returning false
      // discards all of it, not just its deep part.
      tooDeepKeys.push_back(member);
      deep = false;
      return false;
    }
    return true;
  };
  try {
    Value value = Value::parse(text.begin(), text.end(), limit);
    if (!value.is_object()) {
      return Error{"data corrupted: the document is not an object", "(root)"};
    }
    // A refused value can stay in the object as a discarded placeholder, which must not reach the
    // caller. erase returns the next iterator, so the loop advances only when it keeps a member.
    for (auto it = value.begin(); it != value.end();) {
      it = it->is_discarded() ? value.erase(it) : std::next(it);
    }
    return value;
  } catch (const Value::exception& e) {
    return Error{std::string("data corrupted: ") + e.what(), "(root)"};
  }
}

// Walks with an explicit stack instead of recursion, so a very deep value cannot exhaust the call
// stack. Depth counts as in parse: the root is 0, and only containers count, so scalars inside the
// deepest allowed container pass.
bool tooDeep(const Value& value) {
  std::vector<std::pair<const Value*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [current, depth] = pending.back();
    pending.pop_back();
    if (!current->is_structured()) continue;
    if (depth >= kMaxDepth) return true;
    for (const Value& element : *current) pending.emplace_back(&element, depth + 1);
  }
  return false;
}

// The depth check comes first because allFinite and dump both recurse. The finite check is needed
// because dump would silently write NaN or infinity as null.
Result<std::string> serialize(const Value& value, bool pretty) {
  if (tooDeep(value)) {
    return Error{"invalid value: nested deeper than " + std::to_string(kMaxDepth) + " levels", "(root)"};
  }
  if (!allFinite(value)) {
    return Error{"invalid value: a number that is not finite cannot be written", "(root)"};
  }
  // dump throws on strings that are not valid UTF-8.
  try {
    return value.dump(pretty ? 2 : -1);
  } catch (const Value::exception& e) {
    return Error{std::string("invalid value: ") + e.what(), "(root)"};
  }
}

// Packs three bytes into 24 bits and emits four characters of 6 bits each: "Man" gives 19, 22, 5,
// 46, hence "TWFu". A remainder is padded: "Ma" gives "TWE=" and "M" gives "TQ==".
std::string base64Encode(const Data& data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < data.size(); i += 3) {
    const unsigned n = (data[i] << 16u) | (data[i + 1] << 8u) | data[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (i + 1 == data.size()) {
    const unsigned n = data[i] << 16u;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == data.size()) {
    const unsigned n = (data[i] << 16u) | (data[i + 1] << 8u);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// Accepts only padded text without line breaks or spaces. Empty text decodes to empty data.
Result<Data> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) {
    return Error{"data corrupted: Base64 text length is not a multiple of 4", ""};
  }
  Data out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      // Padding counts only in the last two places of the final group; elsewhere "=" falls through
      // to sextet and is refused.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++padding;
        continue;
      }
      // Once padding has begun no other character may follow, so "TQ=A" is an error.
      if (padding > 0 || (v[k] = sextet(c)) < 0) {
        return Error{"data corrupted: not Base64", ""};
      }
    }
    const unsigned n = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    // Each "=" removes one byte from the group: "TWE=" yields two bytes, "TQ==" one.
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

// Joins with a dot, so "a" and "b" give "a.b"; at the root the key stands alone.
std::string memberPath(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

template <>
Result<bool> decode<bool>(const Value& value, const std::string& path) {
  if (!value.is_boolean()) {
    return mismatch("a Boolean", value, path);
  }
  return value.get<bool>();
}

template <>
Result<std::int64_t> decode<std::int64_t>(const Value& value, const std::string& path) {
  // is_number_integer is also true for unsigned values, so those are excluded here and
  // range-checked below.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    return value.get<std::int64_t>();
  }
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return Error{"data corrupted: number does not fit an integer", path};
    }
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_float()) {
    // Whole floats are accepted: 3.0 gives 3, while 3.5 is refused. NaN fails the first comparison
    // and infinities fail the range. The check must precede the cast, which is undefined for
    // values out of range.
    const double d = value.get<double>();
    // 2^63 is the first double beyond the range.
    if (std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
      return Error{"data corrupted: number is not a whole number in range", path};
    }
    return static_cast<std::int64_t>(d);
  }
  return mismatch("an integer", value, path);
}

template <>
Result<int> decode<int>(const Value& value, const std::string& path) {
  // Inherits the whole-number rules of the 64-bit decoder, then narrows only after the range
  // check.
  auto wide = decode<std::int64_t>(value, path);
  if (!wide) {
    return wide.error();
  }
  if (wide.value() < std::numeric_limits<int>::min() || wide.value() > std::numeric_limits<int>::max()) {
    return Error{"data corrupted: number does not fit a 32-bit integer", path};
  }
  return static_cast<int>(wide.value());
}

template <>
Result<double> decode<double>(const Value& value, const std::string& path) {
  if (!value.is_number()) {
    return mismatch("a number", value, path);
  }
  return value.get<double>();
}

template <>
Result<float> decode<float>(const Value& value, const std::string& path) {
  auto wide = decode<double>(value, path);
  if (!wide) {
    return wide.error();
  }
  // Checks magnitude only; a double with more digits than a float can hold is rounded, not
  // refused.
  if (std::fabs(wide.value()) > static_cast<double>(std::numeric_limits<float>::max())) {
    return Error{"data corrupted: number does not fit a 32-bit float", path};
  }
  return static_cast<float>(wide.value());
}

template <>
Result<std::string> decode<std::string>(const Value& value, const std::string& path) {
  if (!value.is_string()) {
    return mismatch("a string", value, path);
  }
  return value.get<std::string>();
}

template <>
Result<Date> decode<Date>(const Value& value, const std::string& path) {
  auto seconds = decode<double>(value, path);
  if (!seconds) {
    return seconds.error();
  }
  return Date(seconds.value());
}

template <>
Result<Data> decode<Data>(const Value& value, const std::string& path) {
  auto text = decode<std::string>(value, path);
  if (!text) {
    return text.error();
  }
  auto data = base64Decode(text.value());
  if (!data) {
    // base64Decode knows no path, so its message is kept and the value's path is attached here.
    return Error{data.error().message, path};
  }
  return data;
}

}  // namespace platform::json
