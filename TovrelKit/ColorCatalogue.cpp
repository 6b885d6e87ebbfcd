/*
 * Reads the palette file into a map from token name to colours and hands out colours by name.
 * `shared` takes the path from the kit bundle, `load` reads the file into memory, and `parse`
 * walks it line by line, stopping at the first row it refuses, so a bad row yields an error and no
 * partial catalogue. The helpers pass around views into the text, while entries copy what they
 * keep.
 */
#include "TovrelKit/ColorCatalogue.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "TovrelKit/Kit.h"

namespace tovrel {
namespace {

// Carriage returns are cut at the end only, which lets files with CRLF line ends parse.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Gives at least one field, and an empty one after a trailing comma: "a,1," gives "a", "1" and "".
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    size_t comma = line.find(',', start);
    fields.push_back(trim(line.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digit pairs are scaled to 0..1: "#FF800080" gives 1, 128/255 (about 0.502), 0 and 128/255.
// Either letter case is accepted.
std::optional<Rgba> parseHex(std::string_view text) {
  if (text.size() != 9 || text[0] != '#') return std::nullopt;
  double channels[4];
  for (int i = 0; i < 4; ++i) {
    int high = hexDigit(text[1 + 2 * i]);
    int low = hexDigit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = (high * 16 + low) / 255.0;
  }
  return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<int> parseIndex(std::string_view text) {
  // At most three digits, so the value stays below 1000 and cannot overflow; a sign is refused,
  // while "007" reads as 7.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

platform::Result<ColorCatalogue> ColorCatalogue::parse(std::string_view text, std::string_view origin) {
  ColorCatalogue catalogue;
  int lineNumber = 0;
  auto fail = [&](std::string message) -> platform::Result<ColorCatalogue> {
    return platform::Error{std::move(message), std::string(origin) + ":" + std::to_string(lineNumber)};
  };
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so `fail`, which reads it by reference,
    // names the line as an editor shows it.
    ++lineNumber;
    size_t newline = text.find('\n');
    std::string_view line = trim(text.substr(0, newline));
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (line.empty() || line.front() == '#') continue;

    std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < 3 || fields.size() > 4) return fail("expected name,index,#RRGGBBAA[,#RRGGBBAA]");
    std::optional<Kit::Color> token = Kit::colorFromRawValue(fields[0]);
    if (!token) return fail("\"" + std::string(fields[0]) + "\" is not a colour token");
    if (Kit::isSemantic(*token)) return fail("\"" + std::string(fields[0]) + "\" is semantic and has no catalogue colour");
    std::optional<int> index = parseIndex(fields[1]);
    if (!index || *index != Kit::caseIndex(*token)) {
      return fail("index of \"" + std::string(fields[0]) + "\" must be " +
                  std::to_string(Kit::caseIndex(*token)));
    }
    std::optional<Rgba> any = parseHex(fields[2]);
    if (!any) return fail("malformed colour \"" + std::string(fields[2]) + "\"");
    std::optional<Rgba> dark;
    // An empty fourth field counts as no dark colour, not as a malformed one.
    if (fields.size() == 4 && !fields[3].empty()) {
      dark = parseHex(fields[3]);
      if (!dark) return fail("malformed dark colour \"" + std::string(fields[3]) + "\"");
    }
    Entry entry{std::string(fields[0]), *index, *any, dark};
    // `emplace` leaves an existing key alone and reports false, which is how a duplicate shows.
    if (!catalogue.entries_.emplace(entry.name, entry).second) {
      return fail("\"" + entry.name + "\" appears twice");
    }
  }
  return catalogue;
}

platform::Result<ColorCatalogue> ColorCatalogue::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return platform::Error{"cannot open the colour catalogue", path};
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail bit on `text`, not on `in`, so it gives an empty catalogue rather
  // than an error.
  if (in.bad()) return platform::Error{"cannot read the colour catalogue", path};
  return parse(text.str(), path);
}

const ColorCatalogue::Entry* ColorCatalogue::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

KitColor ColorCatalogue::color(std::string_view name) const {
  const Entry* entry = find(name);
  if (entry == nullptr) return KitColor::missing(std::string(name));
  return KitColor::named(entry->name, entry->any, entry->dark);
}

const ColorCatalogue& ColorCatalogue::shared() {
  // Runs once, on the first call; the empty result of a failure is kept too, so a bundle that
  // turns up later is not picked up.
  static const ColorCatalogue catalogue = [] {
    const std::optional<KitBundle>& bundle = Kit::bundle();
    if (!bundle) {
      std::fprintf(stderr, "TovrelKit: no kit bundle found; colours draw as clear\n");
      return ColorCatalogue();
    }
    platform::Result<ColorCatalogue> result = load(bundle->path + "/colors.csv");
    if (!result) {
      std::fprintf(stderr, "TovrelKit: %s\n", result.error().describe().c_str());
      return ColorCatalogue();
    }
    return std::move(result).value();
  }();
  return catalogue;
}

}  // namespace tovrel
