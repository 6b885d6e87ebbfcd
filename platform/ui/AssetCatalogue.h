// The asset catalogue: our own vector symbols, named images and named colours, by name.
//
// One catalogue serves every deliverable (it stands in for the platform's symbol set and for the
// asset catalogues of the app and its extensions). It lives in `resources/assets/`:
//   symbols.txt      vector drawings on a 24-point grid (the file documents its format)
//   images/          stand-in artwork as NAME@2x.png and NAME@3x.png
//   colors.csv       named colours: NAME,#RRGGBBAA[,#RRGGBBAA for the dark scheme]
// The folder is the source tree's unless the environment variable NT_ASSET_CATALOGUE names
// another. `Image(name)` looks in the environment's asset folder first, then at the catalogue's
// symbols, then at its images; `Image::systemName` at its symbols. A name found nowhere draws a
// visible placeholder, is marked " missing" in the layout dump and is warned about once.
//
// Symbols are templates drawn in the foreground colour. Their box is 1.1 times the font size,
// times the image scale (small 0.8, medium 1, large 1.3); strokes widen with the font weight
// (`symbolStrokeFactor`), fills keep their shape.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Path.h"
#include "platform/ui/Style.h"

namespace platform::ui {

struct SymbolLayer {
  enum class Op : std::uint8_t { fill, stroke, clear, clearStroke };
  Op op = Op::fill;
  double width = 2;  // strokes: grid units at the regular weight
  Path path;         // in grid units, 0 to 24
};

struct SymbolDrawing {
  std::vector<SymbolLayer> layers;
};

class AssetCatalogue {
 public:
  static constexpr double kGrid = 24;

  // The catalogue of the process, read once on first use.
  static const AssetCatalogue& shared();
  // Reads a catalogue folder; problems (an unreadable file, a bad line) go to `errors`.
  static AssetCatalogue load(const std::string& folder, std::vector<std::string>* errors = nullptr);

  const std::string& folder() const { return folder_; }
  std::string imageFolder() const { return folder_ + "/images"; }
  const SymbolDrawing* symbol(std::string_view name) const;
  std::optional<Color> color(std::string_view name) const;
  bool hasImage(std::string_view name) const;

  std::vector<std::string> symbolNames() const;
  std::vector<std::string> colorNames() const;
  std::vector<std::string> imageNames() const;

 private:
  std::string folder_;
  std::map<std::string, SymbolDrawing, std::less<>> symbols_;
  std::map<std::string, Color, std::less<>> colors_;
  std::vector<std::string> images_;
};

// A named colour of the catalogue; clear (marked and warned once) when the name is unknown.
Color namedColor(std::string_view name);

// How much wider than at the regular weight a symbol's strokes are drawn at `weight`.
double symbolStrokeFactor(FontWeight weight);

// Parses SVG path data (M L H V C Q Z, absolute or relative); false on anything else.
bool parsePathData(std::string_view data, Path& out);

// Writes "ui: no <kind> named "<name>"" to standard error the first time a name is missed.
void warnMissingAsset(std::string_view kind, std::string_view name);

}  // namespace platform::ui
