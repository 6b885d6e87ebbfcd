// A styled string as the discover notifications carry it: the text and its attribute runs, whose
// attributes are the interface kit's colour and font tokens.
//
// Stands in for the platform's attributed string and its coded form. In JSON a styled string is
// {"string": text, "runs": [{"location": n, "length": n, "attributes": {...}}]}, with locations and
// lengths in UTF-16 code units as the platform counts them, and attributes keyed by their platform
// names: "NSColor" and "NSStrikethroughColor"/"NSUnderlineColor" hold a kit colour's name, "NSFont"
// a kit font's case index, "NSKern" and "NSBaselineOffset" numbers, "NSStrikethrough" and
// "NSUnderline" style numbers. Unknown attributes decode and are ignored by the views.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TovrelKit/Kit.h"
#include "platform/json/Json.h"

namespace leafcast {

struct TextAttributes {
  std::optional<tovrel::Kit::Color> foregroundColor;
  std::optional<tovrel::Kit::Font> font;
  std::optional<double> kern;
  std::optional<std::int64_t> strikethroughStyle;
  std::optional<tovrel::Kit::Color> strikethroughColor;
  std::optional<double> baselineOffset;
  std::optional<std::int64_t> underlineStyle;
  std::optional<tovrel::Kit::Color> underlineColor;

  static TextAttributes styled(tovrel::Kit::Color color, std::optional<tovrel::Kit::Font> font = std::nullopt) {
    TextAttributes attributes;
    attributes.foregroundColor = color;
    attributes.font = font;
    return attributes;
  }
  bool empty() const { return *this == TextAttributes{}; }
  bool operator==(const TextAttributes&) const = default;
};

struct AttributedText {
  struct Run {
    std::size_t location = 0;  // UTF-16 code units
    std::size_t length = 0;
    TextAttributes attributes;
    bool operator==(const Run&) const = default;
  };

  std::string string;
  std::vector<Run> runs;  // covering the string in order, no gaps

  // The whole string with one set of attributes.
  static AttributedText plain(std::string text, TextAttributes attributes = {});
  // Sets the colour of the first occurrence of `part`, splitting runs; nothing when it is absent.
  void colorFirstOccurrence(const std::string& part, tovrel::Kit::Color color);
  // The characters of a run (byte offsets from the UTF-16 counts; a run past the end is cut).
  std::string substring(const Run& run) const;

  bool operator==(const AttributedText&) const = default;
};

namespace coding {
platform::json::Value encode(const AttributedText& text);
platform::Result<AttributedText> decodeAttributedText(const platform::json::Value& value, const std::string& path);
}  // namespace coding

}  // namespace leafcast
