/*
 * Loads named symbols, colours and image names from a folder and answers lookups by name. The load
 * step reads symbols.txt line by line into drawings made of layers, colors.csv into colours, and
 * the PNG file names of the image folder into a sorted list. A bad line is reported, when the
 * caller gave an error list, and skipped, so one mistake does not lose the rest. The shared
 * catalogue is loaded on first use and kept for the process. Symbol shapes may be given as path
 * data, which parsePathData turns into path segments.
 */
#include "platform/ui/AssetCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <numbers>
#include <set>
#include <sstream>

namespace platform::ui {
namespace {

#ifndef NT_ASSET_CATALOGUE_DIR
// A build may define another folder; this one is relative, so it depends on the working directory.
#define NT_ASSET_CATALOGUE_DIR "resources/assets"
#endif

bool parseNumbers(std::istringstream& in, std::vector<double>& out) {
  std::string token;
  while (in >> token) {
    char* end = nullptr;
    double v = std::strtod(token.c_str(), &end);
    // The whole token must be a finite number: "12px", "inf" and "nan" all fail.
    if (end == token.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out.push_back(v);
  }
  return true;
}

bool parseShape(const std::string& kind, std::istringstream& in, Path& path) {
  if (kind == "path") {
    std::string rest;
    std::getline(in, rest);
    return parsePathData(rest, path);
  }
  std::vector<double> v;
  if (!parseNumbers(in, v)) return false;
  if (kind == "circle" && v.size() == 3) {
    path.addEllipse(Rect(v[0] - v[2], v[1] - v[2], 2 * v[2], 2 * v[2]));
  } else if (kind == "ellipse" && v.size() == 4) {
    path.addEllipse(Rect(v[0] - v[2], v[1] - v[3], 2 * v[2], 2 * v[3]));
  } else if (kind == "rect" && (v.size() == 4 || v.size() == 5)) {
    path.addRoundedRect(Rect(v[0], v[1], v[2], v[3]), v.size() == 5 ? v[4] : 0);
  } else if ((kind == "poly" || kind == "polygon") && v.size() >= 4 && v.size() % 2 == 0) {
    std::vector<Point> pts;
    for (size_t i = 0; i < v.size(); i += 2) pts.push_back({v[i], v[i + 1]});
    path.addLines(pts);
    if (kind == "polygon") path.closeSubpath();
  } else if (kind == "arc" && v.size() == 5) {
    path.addArc({v[0], v[1]}, v[2], Angle::degrees(v[3]), Angle::degrees(v[4]));
  } else if (kind == "star" && v.size() == 5 && v[4] >= 2 && v[4] <= 64) {
    // The fields are centre, two radii and the number of points. Corners alternate between the
    // radii, starting at angle -90 degrees: 5 points give 10 corners, 36 degrees apart.
    int n = static_cast<int>(v[4]);
    std::vector<Point> pts;
    for (int i = 0; i < n * 2; ++i) {
      double a = -std::numbers::pi / 2 + i * std::numbers::pi / n;
      double r = i % 2 == 0 ? v[2] : v[3];
      pts.push_back({v[0] + r * std::cos(a), v[1] + r * std::sin(a)});
    }
    path.addLines(pts);
    path.closeSubpath();
  } else {
    return false;
  }
  return true;
}

// Calls `f` with each line of `file` and its number; false (and an error) when it cannot be read.
bool readLines(const std::string& file, std::vector<std::string>* errors,
               const std::function<void(const std::string&, int)>& f) {
  std::ifstream in(file);
  if (!in) {
    if (errors) errors->push_back("cannot read " + file);
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) f(line, number);
  return true;
}

void readSymbols(const std::string& file, std::map<std::string, SymbolDrawing, std::less<>>& out,
                 std::vector<std::string>* errors) {
  int number = 0;
  // Points into out; a std::map never moves its elements, so it stays valid as further symbols are
  // added.
  SymbolDrawing* current = nullptr;
  // Held back until the whole file is read, so an alias may name a symbol that comes later.
  std::vector<std::pair<std::string, std::string>> aliases;
  auto fail = [&](const std::string& why) {
    if (errors) errors->push_back(file + ":" + std::to_string(number) + ": " + why);
  };
  readLines(file, errors, [&](const std::string& line, int lineNumber) {
    number = lineNumber;
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') return;
    if (first == "symbol") {
      std::string name;
      words >> name;
      // A name seen before gets its existing drawing back, and the new layers are appended to it.
      current = name.empty() ? nullptr : &out[name];
      if (!current) fail("a symbol needs a name");
      return;
    }
    if (first == "alias") {
      std::string name, eq, target;
      words >> name >> eq >> target;
      if (name.empty() || eq != "=" || target.empty()) {
        fail("an alias reads: alias NAME = OTHER");
      } else {
        aliases.emplace_back(name, target);
      }
      // An alias ends the open symbol; a layer after it needs a new symbol line.
      current = nullptr;
      return;
    }
    if (!current) {
      fail("a layer outside a symbol");
      return;
    }
    SymbolLayer layer;
    // The word may carry a width after a colon: "stroke:2.5" gives op "stroke" and width 2.5.
    // Without one the layer keeps its default width.
    std::string op = first.substr(0, first.find(':'));
    if (op == "fill") {
      layer.op = SymbolLayer::Op::fill;
    } else if (op == "stroke") {
      layer.op = SymbolLayer::Op::stroke;
    } else if (op == "clear") {
      layer.op = SymbolLayer::Op::clear;
    } else if (op == "clear-stroke") {
      layer.op = SymbolLayer::Op::clearStroke;
    } else {
      fail("unknown layer \"" + first + "\"");
      return;
    }
    if (auto colon = first.find(':'); colon != std::string::npos) {
      layer.width = std::strtod(first.c_str() + colon + 1, nullptr);
      if (!std::isfinite(layer.width) || layer.width <= 0) {
        fail("bad stroke width");
        return;
      }
    }
    std::string kind;
    words >> kind;
    if (!parseShape(kind, words, layer.path)) {
      fail("bad shape \"" + kind + "\"");
      return;
    }
    current->layers.push_back(std::move(layer));
  });
  // Aliases resolve in file order, so one may name another alias only if that stands earlier. The
  // drawing is copied, and replaces any symbol already under that name.
  for (const auto& [name, target] : aliases) {
    auto it = out.find(target);
    if (it == out.end()) {
      if (errors) errors->push_back(file + ": alias " + name + " names no symbol " + target);
      continue;
    }
    SymbolDrawing copy = it->second;
    out[name] = std::move(copy);
  }
}

bool parseHexColor(std::string_view s, Color& out) {
  if (s.size() != 9 || s[0] != '#') return false;
  std::uint32_t v = 0;
  for (char c : s.substr(1)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    v = v * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
  }
  // For "#336699CC" the upper 24 bits are 336699 and the low byte is 204, an alpha of 0.8.
  out = Color::hex(v >> 8, (v & 0xFF) / 255.0);
  return true;
}

void readColors(const std::string& file, std::map<std::string, Color, std::less<>>& out,
                std::vector<std::string>* errors) {
  readLines(file, errors, [&](const std::string& line, int number) {
    if (line.empty() || line[0] == '#') return;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string f; std::getline(cells, f, ',');) fields.push_back(f);
    Color light, dark;
    bool ok = fields.size() >= 2 && !fields[0].empty() && parseHexColor(fields[1], light);
    // An empty third cell counts as no dark colour, and light then serves alone.
    bool hasDark = ok && fields.size() >= 3 && !fields[2].empty();
    if (hasDark) ok = parseHexColor(fields[2], dark);
    if (!ok) {
      if (errors) errors->push_back(file + ":" + std::to_string(number) + ": expected NAME,#RRGGBBAA[,#RRGGBBAA]");
      return;
    }
    out[fields[0]] = hasDark ? Color::dynamic(light, dark) : light;
  });
}

}  // namespace

AssetCatalogue AssetCatalogue::load(const std::string& folder, std::vector<std::string>* errors) {
  AssetCatalogue c;
  c.folder_ = folder;
  readSymbols(folder + "/symbols.txt", c.symbols_, errors);
  readColors(folder + "/colors.csv", c.colors_, errors);
  std::error_code ec;
  std::set<std::string> names;
  // With ec set by a failed open the iterator equals the end, so the loop is skipped and the error
  // is added below.
  for (const auto& entry : std::filesystem::directory_iterator(c.imageFolder(), ec)) {
    std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".png") continue;
    std::string stem = entry.path().stem().string();
    if (auto at = stem.rfind('@'); at != std::string::npos) stem.resize(at);
    names.insert(stem);
  }
  if (ec && errors) errors->push_back("cannot list " + c.imageFolder());
  // A set iterates in order, which the binary search in hasImage relies on.
  c.images_.assign(names.begin(), names.end());
  return c;
}

const AssetCatalogue& AssetCatalogue::shared() {
  // Built once, even if several threads arrive together; the environment variable is read only
  // then, and an empty value counts as unset. Errors are printed, and the catalogue keeps whatever
  // did load.
  static const AssetCatalogue catalogue = [] {
    const char* override = std::getenv("NT_ASSET_CATALOGUE");
    std::vector<std::string> errors;
    AssetCatalogue c = load(override && *override ? override : NT_ASSET_CATALOGUE_DIR, &errors);
    for (const std::string& e : errors) std::fprintf(stderr, "ui: asset catalogue: %s\n", e.c_str());
    return c;
  }();
  return catalogue;
}

const SymbolDrawing* AssetCatalogue::symbol(std::string_view name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : &it->second;
}

std::optional<Color> AssetCatalogue::color(std::string_view name) const {
  auto it = colors_.find(name);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

bool AssetCatalogue::hasImage(std::string_view name) const {
  return std::binary_search(images_.begin(), images_.end(), name);
}

std::vector<std::string> AssetCatalogue::symbolNames() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : symbols_) out.push_back(name);
  return out;
}

std::vector<std::string> AssetCatalogue::colorNames() const {
  std::vector<std::string> out;
  for (const auto& [name, c] : colors_) out.push_back(name);
  return out;
}

std::vector<std::string> AssetCatalogue::imageNames() const { return images_; }

Color namedColor(std::string_view name) {
  if (auto c = AssetCatalogue::shared().color(name)) return *c;
  warnMissingAsset("colour", name);
  return Color::clear();
}

double symbolStrokeFactor(FontWeight weight) {
  switch (weight) {
    case FontWeight::ultraLight: return 0.45;
    case FontWeight::thin: return 0.6;
    case FontWeight::light: return 0.8;
    case FontWeight::regular: return 1;
    case FontWeight::medium: return 1.12;
    case FontWeight::semibold: return 1.25;
    case FontWeight::bold: return 1.4;
    case FontWeight::heavy: return 1.6;
    case FontWeight::black: return 1.8;
  }
  // Reached only by a value outside the enumerators listed, which counts as regular.
  return 1;
}

void warnMissingAsset(std::string_view kind, std::string_view name) {
  static std::mutex mutex;
  static std::set<std::string, std::less<>> warned;
  std::lock_guard<std::mutex> lock(mutex);
  // The kind is part of the key, so a colour and an image with one name each get their own
  // warning, once per process.
  std::string key = std::string(kind) + ":" + std::string(name);
  if (!warned.insert(key).second) return;
  std::fprintf(stderr, "ui: no %.*s named \"%.*s\"\n", static_cast<int>(kind.size()), kind.data(),
               static_cast<int>(name.size()), name.data());
}

// Reads SVG-like path letters M, L, H, V, C, Q and Z; lower case means relative to the current
// point. Any other letter or a missing number returns false, and segments added before that stay
// in path, so a caller has to discard it, as readSymbols does with its layer.
bool parsePathData(std::string_view d, Path& path) {
  size_t at = 0;
  auto skip = [&] {
    while (at < d.size() && (std::isspace(static_cast<unsigned char>(d[at])) || d[at] == ',')) ++at;
  };
  auto number = [&](double& v) {
    skip();
    if (at >= d.size()) return false;
    // strtod needs a terminated string, so a short piece is copied. It stops where the number
    // ends, so "10-5" reads as 10 and then -5.
    std::string rest(d.substr(at, 32));
    char* end = nullptr;
    v = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str() || !std::isfinite(v)) return false;
    at += static_cast<size_t>(end - rest.c_str());
    return true;
  };
  Point cur, start;
  char cmd = 0;
  bool any = false;
  while (true) {
    skip();
    if (at >= d.size()) break;
    char c = d[at];
    // A letter starts a command; a number here repeats the last one, and is refused when there is
    // none.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      cmd = c;
      ++at;
    } else if (cmd == 0) {
      return false;
    }
    bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
    auto pt = [&](Point& p) {
      double x = 0, y = 0;
      if (!number(x) || !number(y)) return false;
      p = rel ? Point{cur.x + x, cur.y + y} : Point{x, y};
      return true;
    };
    switch (std::toupper(static_cast<unsigned char>(cmd))) {
      case 'M': {
        Point p;
        if (!pt(p)) return false;
        path.moveTo(p);
        cur = start = p;
        cmd = rel ? 'l' : 'L';  // further pairs are lines
        break;
      }
      case 'L': {
        Point p;
        if (!pt(p)) return false;
        path.lineTo(p);
        cur = p;
        break;
      }
      case 'H': {
        double x = 0;
        if (!number(x)) return false;
        cur.x = rel ? cur.x + x : x;
        path.lineTo(cur);
        break;
      }
      case 'V': {
        double y = 0;
        if (!number(y)) return false;
        cur.y = rel ? cur.y + y : y;
        path.lineTo(cur);
        break;
      }
      case 'C': {
        Point a, b, e;
        // cur moves only after the last point, so in relative form all three are offsets from the
        // segment's start.
        if (!pt(a) || !pt(b) || !pt(e)) return false;
        path.curveTo(a, b, e);
        cur = e;
        break;
      }
      case 'Q': {
        Point a, e;
        if (!pt(a) || !pt(e)) return false;
        path.quadTo(a, e);
        cur = e;
        break;
      }
      case 'Z':
        path.closeSubpath();
        cur = start;
        // Numbers straight after a close are refused; a new letter must come first.
        cmd = 0;
        break;
      default: return false;
    }
    any = true;
  }
  // Empty data fails: a shape needs at least one command.
  return any;
}

}  // namespace platform::ui
