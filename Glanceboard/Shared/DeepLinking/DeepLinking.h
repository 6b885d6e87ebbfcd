// The links a widget hands the system for a tap, which the host application opens: a tab
// ("tovrel:///tab/rings") or a session ("tovrel:///session/<identifier>").
//
// The extension never opens a link itself; each widget view carries its URL. A session identifier
// is percent-encoded as one path segment, so no identifier can add path segments, a query or a
// fragment to the link; an absent identifier gives "tovrel:///session/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glanceboard {

struct DeepLinking {
  static constexpr std::string_view scheme = "tovrel";

  enum class TabDestination { rings, quality, duration };
  enum class Category { tab, session };
  // From the link texts "rings", "quality", "duration" (exactly); absent for any other text.
  static std::optional<TabDestination> tabDestination(std::string_view rawValue);
  static std::string_view rawValue(TabDestination destination);
  static std::optional<Category> category(std::string_view rawValue);
  static std::string_view rawValue(Category category);

  // The URL builders; a result is absent when the text does not make a URL.
  struct destinationURL {
    static std::optional<std::string> ringsURL();
    static std::optional<std::string> qualityURL();
    static std::optional<std::string> durationURL();
    static std::optional<std::string> sessionURL(const std::optional<std::string>& identifier);
  };

  // `text` percent-encoded as one path segment: unreserved characters and sub-delimiters stay,
  // everything else (including "/", "?", "#", "%" and every non-ASCII byte) becomes %XX.
  static std::string percentEncodedPathSegment(std::string_view text);
};

}  // namespace glanceboard
