// The kit's colour catalogue: named sRGB colours, read from the data file in the kit's bundle.
//
// The file (`colors.csv` in the bundle) holds one row per palette colour: `name,index,#RRGGBBAA` and
// optionally `,#RRGGBBAA` for the dark appearance; lines starting with '#' are comments. Loading checks
// every row against the colour tokens (a name that is no token, an index that is not the token's, a
// semantic token, a duplicate, a malformed value) and refuses the file with a message naming the line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include "TovrelKit/KitColor.h"
#include "platform/base/Result.h"

namespace tovrel {

class ColorCatalogue {
 public:
  struct Entry {
    std::string name;
    int index = 0;
    Rgba any;
    std::optional<Rgba> dark;
  };

  ColorCatalogue() = default;

  // The catalogue, or why the text was refused (its `where` is "path:line" or the path).
  static platform::Result<ColorCatalogue> parse(std::string_view text, std::string_view origin = {});
  static platform::Result<ColorCatalogue> load(const std::string& path);

  // The entry of that name, or nothing.
  const Entry* find(std::string_view name) const;
  // The catalogue colour of that name, or a missing (clear) colour keeping the name.
  KitColor color(std::string_view name) const;
  const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

  // The catalogue of the kit's bundle, loaded once; empty when the bundle is absent or its file is
  // refused (then every colour is missing and the reason is printed once to stderr).
  static const ColorCatalogue& shared();

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace tovrel
