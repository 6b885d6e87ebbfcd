/*
 * Translates between link destinations and their text, and builds the app's own links for tabs and
 * sessions. Tab links are fixed strings, while a session link carries an identifier encoded as one
 * path segment.
 */
#include "Glanceboard/Shared/DeepLinking/DeepLinking.h"

namespace glanceboard {

// Matching is exact and case-sensitive; any other text gives no destination.
std::optional<DeepLinking::TabDestination> DeepLinking::tabDestination(std::string_view rawValue) {
  if (rawValue == "rings") return TabDestination::rings;
  if (rawValue == "quality") return TabDestination::quality;
  if (rawValue == "duration") return TabDestination::duration;
  return std::nullopt;
}

std::string_view DeepLinking::rawValue(TabDestination destination) {
  switch (destination) {
    case TabDestination::rings:
      return "rings";
    case TabDestination::quality:
      return "quality";
    case TabDestination::duration:
      return "duration";
  }
  // Reached only by a value that is none of the enumerators.
  return "rings";
}

std::optional<DeepLinking::Category> DeepLinking::category(std::string_view rawValue) {
  if (rawValue == "tab") return Category::tab;
  if (rawValue == "session") return Category::session;
  return std::nullopt;
}

std::string_view DeepLinking::rawValue(Category category) { return category == Category::tab ? "tab" : "session"; }

// Keeps the characters a URL path segment may hold and writes every other byte as % and two hex
// digits. "/" becomes "%2F", so an identifier cannot add a path level, and "%" becomes "%25", so
// text that is already encoded is encoded again.
std::string DeepLinking::percentEncodedPathSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The unsigned type keeps bytes from 0x80 up positive for the table index below; UTF-8 "é" gives
  // "%C3%A9".
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    const bool subDelimiter = c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' ||
                              c == '+' || c == ',' || c == ';' || c == '=' || c == ':' || c == '@';
    if (unreserved || subDelimiter) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::optional<std::string> DeepLinking::destinationURL::ringsURL() { return std::string("tovrel:///tab/rings"); }
std::optional<std::string> DeepLinking::destinationURL::qualityURL() { return std::string("tovrel:///tab/quality"); }
std::optional<std::string> DeepLinking::destinationURL::durationURL() { return std::string("tovrel:///tab/duration"); }

// A missing identifier still gives a link, one that ends after "session/".
std::optional<std::string> DeepLinking::destinationURL::sessionURL(const std::optional<std::string>& identifier) {
  return "tovrel:///session/" + (identifier ? percentEncodedPathSegment(*identifier) : std::string());
}

}  // namespace glanceboard
