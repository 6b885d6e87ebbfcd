/*
 * Maps between UTF-8 text and attribute runs counted in UTF-16 units, recolours part of a styled
 * string, and writes and reads its JSON form. Text is stored as UTF-8, so offsets cross over
 * through utf16Length in one direction and byteOffset in the other. The code keeps one rule: runs
 * lie end to end from 0 to the string's UTF-16 length. Decoding checks that rule and recolouring
 * preserves it.
 */
#include "Leafcast/Business Logic/AttributedText.h"

#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"

namespace leafcast {

namespace json = platform::json;
using tovrel::Kit;

namespace {

// UTF-16 length of the UTF-8 sequence that starts with `lead`.
std::size_t utf16Units(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }
// Continuation bytes have the form 10xxxxxx; passing over them counts each character once, at its
// lead byte.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Counts the units in the first `bytes` bytes. An accented "é" (U+00E9) is two bytes but one unit;
// an emoji such as U+1F600 is four bytes and two units, a surrogate pair.
std::size_t utf16Length(const std::string& text, std::size_t bytes) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < bytes && i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!isContinuation(byte)) units += utf16Units(byte);
  }
  return units;
}

// Byte offset of a UTF-16 position (clamped to the end).
std::size_t byteOffset(const std::string& text, std::size_t units) {
  std::size_t counted = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (isContinuation(byte)) continue;
    // Tested before this character is counted, so the result is the first character start at or
    // after the position. A position in the middle of a surrogate pair therefore moves to the
    // character after it, and a UTF-8 sequence is not cut.
    if (counted >= units) return i;
    counted += utf16Units(byte);
  }
  return text.size();
}

// A value that is not a string gives no colour instead of an error, so it does not reject the
// whole text.
std::optional<Kit::Color> colorNamed(const json::Value& value) {
  return value.is_string() ? Kit::colorFromRawValue(value.get<std::string>()) : std::nullopt;
}

}  // namespace

AttributedText AttributedText::plain(std::string text, TextAttributes attributes) {
  AttributedText result;
  const std::size_t length = utf16Length(text, text.size());
  result.string = std::move(text);
  // Empty text gets no run at all, which still covers the string.
  if (length > 0) result.runs.push_back({0, length, attributes});
  return result;
}

void AttributedText::colorFirstOccurrence(const std::string& part, Kit::Color color) {
  if (part.empty()) return;
  const std::size_t at = string.find(part);
  if (at == std::string::npos) return;
  // find returns a byte offset while runs count UTF-16 units, so both ends are converted before
  // they are compared with run positions.
  const std::size_t from = utf16Length(string, at);
  const std::size_t to = from + utf16Length(part, part.size());
  std::vector<Run> split;
  // A run that overlaps [from, to) yields up to three pieces. With a part at 5 to 9, a run at 0 of
  // length 20 becomes 0+5, 5+4 and 9+11; only the middle piece takes the colour, and it keeps the
  // run's other attributes.
  for (const Run& run : runs) {
    const std::size_t end = run.location + run.length;
    if (end <= from || run.location >= to) {
      split.push_back(run);
      continue;
    }
    if (run.location < from) split.push_back({run.location, from - run.location, run.attributes});
    Run inside{std::max(run.location, from), std::min(end, to) - std::max(run.location, from), run.attributes};
    inside.attributes.foregroundColor = color;
    split.push_back(inside);
    if (end > to) split.push_back({to, end - to, run.attributes});
  }
  runs = std::move(split);
}

std::string AttributedText::substring(const Run& run) const {
  const std::size_t from = byteOffset(string, run.location);
  const std::size_t to = byteOffset(string, run.location + run.length);
  return string.substr(from, to - from);
}

namespace coding {

// Only attributes that are set get a key, and decoding reads a missing key back as unset.
json::Value encode(const AttributedText& text) {
  json::Value object = json::Value::object();
  json::set(object, "string", text.string);
  json::Value runs = json::Value::array();
  for (const auto& run : text.runs) {
    json::Value attributes = json::Value::object();
    const TextAttributes& a = run.attributes;
    if (a.foregroundColor) attributes["NSColor"] = std::string(Kit::rawValue(*a.foregroundColor));
    if (a.font) attributes["NSFont"] = Kit::caseIndex(*a.font);
    if (a.kern) attributes["NSKern"] = *a.kern;
    if (a.strikethroughStyle) attributes["NSStrikethrough"] = *a.strikethroughStyle;
    if (a.strikethroughColor) attributes["NSStrikethroughColor"] = std::string(Kit::rawValue(*a.strikethroughColor));
    if (a.baselineOffset) attributes["NSBaselineOffset"] = *a.baselineOffset;
    if (a.underlineStyle) attributes["NSUnderline"] = *a.underlineStyle;
    if (a.underlineColor) attributes["NSUnderlineColor"] = std::string(Kit::rawValue(*a.underlineColor));
    json::Value entry = json::Value::object();
    entry["location"] = run.location;
    entry["length"] = run.length;
    entry["attributes"] = std::move(attributes);
    runs.push_back(std::move(entry));
  }
  object["runs"] = std::move(runs);
  return object;
}

platform::Result<AttributedText> decodeAttributedText(const json::Value& value, const std::string& path) {
  AttributedText text;
  GB_TRY(text.string, json::field<std::string>(value, "string", path));
  const std::size_t total = utf16Length(text.string, text.string.size());
  const std::string runsPath = json::memberPath(path, "runs");
  const auto runs = value.find("runs");
  if (runs == value.end() || !runs->is_array()) return platform::Error{"type mismatch: expected an array", runsPath};
  // The unit at which the coming run must start. For a string of 5 units, runs 0+2 and 2+3 pass,
  // while 0+2 and 3+2 fail at the second run because `next` is 2 there.
  std::size_t next = 0;
  for (std::size_t i = 0; i < runs->size(); ++i) {
    const std::string at = glanceboard::coding::detail::elementPath(runsPath, i);
    const json::Value& entry = (*runs)[i];
    std::int64_t location = 0;
    std::int64_t length = 0;
    GB_TRY(location, json::field<std::int64_t>(entry, "location", at));
    GB_TRY(length, json::field<std::int64_t>(entry, "length", at));
    // Runs tile the string: out of order, overlapping or past its end is not a styled string.
    if (location < 0 || length < 0 || static_cast<std::size_t>(location) != next ||
        static_cast<std::size_t>(location + length) > total) {
      return platform::Error{"data corrupted: runs do not cover the string", at};
    }
    next = static_cast<std::size_t>(location + length);
    AttributedText::Run run{static_cast<std::size_t>(location), static_cast<std::size_t>(length), {}};
    const auto attributes = entry.find("attributes");
    // Styling is read leniently, unlike positions: a missing or non-object `attributes` leaves the
    // run plain, and an attribute of the wrong type is passed over, while a bad location or length
    // fails the decoding.
    if (attributes != entry.end() && attributes->is_object()) {
      TextAttributes& a = run.attributes;
      const json::Value& map = *attributes;
      if (map.contains("NSColor")) a.foregroundColor = colorNamed(map["NSColor"]);
      if (map.contains("NSFont") && map["NSFont"].is_number_integer()) a.font = Kit::fontCase(map["NSFont"].get<int>());
      if (map.contains("NSKern") && map["NSKern"].is_number()) a.kern = map["NSKern"].get<double>();
      if (map.contains("NSStrikethrough") && map["NSStrikethrough"].is_number_integer())
        a.strikethroughStyle = map["NSStrikethrough"].get<std::int64_t>();
      if (map.contains("NSStrikethroughColor")) a.strikethroughColor = colorNamed(map["NSStrikethroughColor"]);
      if (map.contains("NSBaselineOffset") && map["NSBaselineOffset"].is_number())
        a.baselineOffset = map["NSBaselineOffset"].get<double>();
      if (map.contains("NSUnderline") && map["NSUnderline"].is_number_integer())
        a.underlineStyle = map["NSUnderline"].get<std::int64_t>();
      if (map.contains("NSUnderlineColor")) a.underlineColor = colorNamed(map["NSUnderlineColor"]);
    }
    text.runs.push_back(run);
  }
  // Catches runs that stop short of the end, including no runs for a text that has characters. An
  // empty string with an empty array passes.
  if (next != total) return platform::Error{"data corrupted: runs do not cover the string", runsPath};
  return text;
}

}  // namespace coding
}  // namespace leafcast
