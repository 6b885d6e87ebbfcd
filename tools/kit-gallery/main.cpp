// kit-gallery: renders the interface kit's tokens and rings to PNG sheets for a person to look at.
//
// Writes, into the output folder: colors-classic.png and colors-dark.png (every colour token under
// each theme, semantic tokens with the palette colour they resolve to), fonts.png (both font scales),
// and rings.png (sleep rings at several progress values, an overfull ring, and the frames of one fill
// animation across the switch to the closed-ring drawing). Prints each path written.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TovrelKit/Kit.h"
#include "TovrelKit/ThemeProvider.h"
#include "TovrelKit/Views/SleepRings.h"
#include "platform/ui/Host.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;
using tovrel::Kit;

// controls_pages.cpp
bool renderControlPages(const std::string& out, double scale,
                        bool (*render)(const ui::View&, ui::ColorScheme, const std::string&, double));
// header_pages.cpp
bool renderHeaderPages(const std::string& out, double scale,
                       bool (*render)(const ui::View&, ui::ColorScheme, const std::string&, double));
// fold_pages.cpp
bool renderFoldPages(const std::string& out, double scale,
                     bool (*render)(const ui::View&, ui::ColorScheme, const std::string&, double));

namespace {

const char* kUsage =
    "usage: kit-gallery [--out DIR] [--scale N]\n"
    "Renders the kit's colour tokens under both themes, its font scales, its sleep rings and its controls\n"
    "(buttons, refresh, blur, lists, lists-editing, cards), its header over scrolled content (header), and\n"
    "its fold-aware layouts (card-grid, fold-avoiding) to PNG.\n"
    "  --out DIR    folder to write into (default: kit-gallery)\n"
    "  --scale N    pixels per point, 1 to 4 (default: 2)\n";

const char* weightName(ui::FontWeight weight) { return ui::toString(weight); }

// Expects channels from 0 to 1 and writes them as red, green, blue, alpha. Adding 0.5 before the
// cast rounds to the nearest step instead of cutting off: 0.5 becomes 127.5, then 128, printed as
// 80.
std::string hexOf(const tovrel::Rgba& c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", static_cast<int>(c.red * 255 + 0.5),
                static_cast<int>(c.green * 255 + 0.5), static_cast<int>(c.blue * 255 + 0.5),
                static_cast<int>(c.alpha * 255 + 0.5));
  return text;
}

// A swatch over a half black, half white backdrop, so that translucent colours show their alpha.
ui::View swatch(const ui::Color& color) {
  // The two 22-point halves fill the 44-point square exactly. An opaque colour hides them both,
  // while white at half opacity shows grey on the left and white on the right.
  return ui::ZStack(ui::Alignment::center(),
                    {ui::HStack(ui::VerticalAlignment::center, 0,
                                {ui::View(ui::Color::black()).frame(22, 44), ui::View(ui::Color::white()).frame(22, 44)}),
                     ui::RoundedRectangle(6).fill(color).frame(44, 44)})
      .clipShape(ui::RoundedRectangle(6))
      // A hairline keeps a swatch the colour of the page from vanishing into it.
      .overlay(ui::RoundedRectangle(6).strokeBorder(ui::Color::rgb(0.5, 0.5, 0.55, 0.45), 0.5))
      .frame(44, 44);
}

// `Kit::uiColor` is given no theme, whereas the palette lookup and the printed value follow
// `darkTheme`. The caller therefore has to make the matching theme current before building the
// cell, as `main` does.
ui::View colorCell(Kit::Color token, bool darkTheme, const ui::Color& ink) {
  const Kit::Color palette = Kit::paletteCase(token, darkTheme);
  const tovrel::KitColor resolved = Kit::uiColor(token);
  std::string detail = hexOf(resolved.resolved({darkTheme ? tovrel::UserInterfaceStyle::dark : tovrel::UserInterfaceStyle::light, false}));
  // A semantic token shows the name of its palette colour in place of the hex value computed
  // above; other tokens keep the hex.
  if (Kit::isSemantic(token)) detail = "→ " + std::string(Kit::rawValue(palette));
  return ui::HStack(ui::VerticalAlignment::center, 8,
                    {swatch(tovrel::toUi(resolved)),
                     ui::VStack(ui::HorizontalAlignment::leading, 2,
                                {ui::Text(std::to_string(Kit::caseIndex(token)) + "  " + std::string(Kit::rawValue(token)))
                                     .font(ui::Font::system(12, ui::FontWeight::semibold))
                                     .foregroundColor(ink),
                                 ui::Text(detail).font(ui::Font::system(10, ui::FontWeight::regular, ui::FontDesign::monospaced))
                                     .foregroundColor(ink.opacity(0.7))})
                         .lineLimit(1)
                         .frame(170, std::nullopt, ui::Alignment::leading())})
      .frame(230, 52, ui::Alignment::leading());
}

ui::View colorSheet(bool darkTheme) {
  const ui::Color ink = ui::Color::white();
  const auto& colors = Kit::allColors();
  const int columns = 6;
  ui::Views rows;
  rows.push_back(ui::Text(darkTheme ? "Colour tokens, dark theme" : "Colour tokens, classic theme")
                     .font(Kit::suFont(Kit::Font::lgBold))
                     .foregroundColor(ink));
  // Cuts the list into rows of six; the `std::min` lets the last row be shorter, so 14 tokens
  // would give rows of 6, 6 and 2.
  for (size_t start = 0; start < colors.size(); start += columns) {
    ui::Views cells;
    for (size_t i = start; i < std::min(colors.size(), start + columns); ++i) cells.push_back(colorCell(colors[i], darkTheme, ink));
    rows.push_back(ui::HStack(ui::VerticalAlignment::center, 10, std::move(cells)));
  }
  return ui::VStack(ui::HorizontalAlignment::leading, 6, std::move(rows))
      .padding(24)
      .background(ui::View(Kit::color(Kit::Color::bgBase)));
}

std::string describe(const tovrel::FontSpec& font) {
  // Indexed by the numeric value of the font design, so the order must follow that enum. Each
  // suffix brings its own leading space, which leaves nothing behind for the first design.
  static const char* designs[] = {"", " rounded", " serif", " mono"};
  char text[64];
  std::snprintf(text, sizeof text, "%g pt %s%s", font.size, weightName(font.weight),
                designs[static_cast<int>(font.design)]);
  return text;
}

ui::View fontSheet() {
  // The names are matched to the tokens by position alone: entry `i` labels `Kit::fontCase(i)`. A
  // token added, removed or moved in the kit needs the same change here, and there must be at
  // least `Kit::fontCaseCount` entries because the loop below indexes up to that count.
  static const char* fontNames[] = {
      "xxxxlThin", "xxxlThin", "xxxlLightRounded", "xxlBold", "xxlLight", "xxlTitle", "xxlLightRounded",
      "xxlRegularRounded", "xlBold", "xlLight", "xlRegular", "xlTitle", "xlSemiBoldRounded", "lgBold", "lgLight",
      "lgRegular", "lgTitle", "lgMediumRounded", "mdLight", "mdBold", "mdSemibold", "mdRegular", "mdSemiboldRounded",
      "baseBold", "baseRegular", "baseSemibold", "baseBoldRound", "baseSemiboldRound", "smBold", "smBoldRounded",
      "smSemibold", "smSemiboldRound", "smMediumRound", "smRegular", "smRegularRounded", "xsHeavy", "xsBold",
      "xsBoldRound", "xsRegular", "xxsHeavy", "xxBoldRound", "baseRegularMono", "baseBoldMono"};
  const ui::Color ink = ui::Color::white();
  const ui::Color dim = ui::Color::white().opacity(0.6);
  ui::Views rows;
  rows.push_back(ui::Text("Font tokens (view font; UIKit-style font where it differs)")
                     .font(ui::Font::system(20, ui::FontWeight::bold))
                     .foregroundColor(ink));
  for (int i = 0; i < Kit::fontCaseCount; ++i) {
    const Kit::Font token = *Kit::fontCase(i);
    const tovrel::FontSpec view = Kit::suFont(token);
    const tovrel::FontSpec uiKit = Kit::font(token);
    std::string label = std::to_string(i) + " " + fontNames[i] + ": " + describe(view);
    // The second font is named only where it differs, so a label without the suffix means both
    // lookups gave the same font.
    if (!(view == uiKit)) label += "   (UIKit-style: " + describe(uiKit) + ")";
    // The fixed 420-point frame makes the labels start in one column although the samples differ
    // in width; the line limit keeps a large sample on a single line.
    rows.push_back(ui::HStack(ui::VerticalAlignment::center, 12,
                              {ui::Text("Sleep 7:45").font(view).foregroundColor(ink).lineLimit(1)
                                   .frame(420, std::nullopt, ui::Alignment::leading()),
                               ui::Text(label).font(ui::Font::system(11, ui::FontWeight::regular, ui::FontDesign::monospaced))
                                   .foregroundColor(dim)}));
  }
  return ui::VStack(ui::HorizontalAlignment::leading, 4, std::move(rows));
}

// Takes each token twice, with the bold-text flag off and on, and sets the two samples side by
// side in 90-point columns, so a token the flag does not change shows two equal samples.
ui::View awFontSheet() {
  const ui::Color ink = ui::Color::white();
  const ui::Color dim = ui::Color::white().opacity(0.6);
  ui::Views rows;
  rows.push_back(ui::Text("Second scale: normal, and with bold text").font(ui::Font::system(20, ui::FontWeight::bold))
                     .foregroundColor(ink));
  for (int i = 0; i < Kit::awFontCaseCount; ++i) {
    const Kit::AWFont token = *Kit::awFontCase(i);
    const tovrel::FontSpec normal = Kit::awFont(token, false);
    const tovrel::FontSpec bold = Kit::awFont(token, true);
    rows.push_back(ui::HStack(ui::VerticalAlignment::center, 12,
                              {ui::Text("7:45").font(normal).foregroundColor(ink).frame(90, std::nullopt, ui::Alignment::leading()),
                               ui::Text("7:45").font(bold).foregroundColor(ink).frame(90, std::nullopt, ui::Alignment::leading()),
                               ui::Text(std::to_string(i) + ": " + describe(normal) + " / " + describe(bold))
                                   .font(ui::Font::system(11, ui::FontWeight::regular, ui::FontDesign::monospaced))
                                   .foregroundColor(dim)}));
  }
  return ui::VStack(ui::HorizontalAlignment::leading, 2, std::move(rows));
}

ui::View fontSheets() {
  return ui::HStack(ui::VerticalAlignment::top, 40, {fontSheet(), awFontSheet()})
      .padding(24)
      .background(ui::View(Kit::color(Kit::Color::darkPurple1)));
}

ui::View ringCell(const std::string& caption, ui::View rings) {
  return ui::VStack(ui::HorizontalAlignment::center, 8,
                    {rings.frame(140, 140),
                     ui::Text(caption).font(ui::Font::system(12, ui::FontWeight::medium)).foregroundColor(ui::Color::white())});
}

ui::View ringsSheet() {
  // The rings are drawn as still pictures, so one constant binding and one opacity provider can be
  // shared by all the cells of the first two rows.
  auto noText = ui::Binding<double>::constant(0);
  auto opacity = std::make_shared<tovrel::DefaultRingOpacityProvider>();
  // Takes quality first and duration second, the order used in the captions: `1.25 / 0.5` is an
  // overfull quality ring with a half-full duration ring. The lambda captures by reference and is
  // used only within this function.
  auto pair = [&](double quality, double duration) {
    return tovrel::TRSleepRings::qualityAndDuration(quality, duration, 140, 16, 4, "", true, false, 0, opacity, noText,
                                                    std::nullopt, nullptr)
        .body();
  };
  ui::Views first{ringCell("0 / 0", pair(0, 0)), ringCell("0.35 / 0.6", pair(0.35, 0.6)),
                  ringCell("0.75 / 0.9", pair(0.75, 0.9)), ringCell("0.98 / 1.0", pair(0.98, 1.0)),
                  ringCell("1.25 / 0.5 (overfull)", pair(1.25, 0.5)), ringCell("1.8 / 1.3", pair(1.8, 1.3))};
  ui::Views second{
      ringCell("duration 0.6, no icons",
               tovrel::TRSleepRings::single(tovrel::SleepRingType::duration, 0.6, 140, 16, "", false, false, 0, opacity,
                                            noText, std::nullopt, nullptr)
                   .body()),
      ringCell("quality 1.1, no icons",
               tovrel::TRSleepRings::single(tovrel::SleepRingType::quality, 1.1, 140, 16, "", false, false, 0, opacity,
                                            noText, std::nullopt, nullptr)
                   .body())};

  // One fill of an overfull ring (1.25), frame by frame: the arc grows and turns into the closed ring.
  tovrel::SleepRingsState state({{tovrel::SleepRingType::quality, 1.25}}, 80, 12, 0, true, 0);
  const tovrel::FillStep step = *state.fill();
  ui::Views frames;
  // Nine frames, as both ends are included. With the one-second duration named in the heading
  // below, frame 2 falls at 0.25 s and frame 8 at 1 s.
  for (int frame = 0; frame <= 8; ++frame) {
    const double t = step.duration * frame / 8.0;
    const double progress = state.presentedProgress(0, step.factorAt(t));
    char caption[48];
    std::snprintf(caption, sizeof caption, "t %.2f s  p %.2f", t, progress);
    frames.push_back(ui::VStack(ui::HorizontalAlignment::center, 6,
                                {tovrel::SleepRingView{tovrel::SleepRingType::quality, progress, 12, 1, true}.body().frame(80, 80),
                                 ui::Text(caption).font(ui::Font::system(10, ui::FontWeight::regular, ui::FontDesign::monospaced))
                                     .foregroundColor(ui::Color::white())}));
  }
  return ui::VStack(ui::HorizontalAlignment::leading, 18,
                    {ui::Text("Sleep rings (quality outer, duration inner)").font(ui::Font::system(20, ui::FontWeight::bold))
                         .foregroundColor(ui::Color::white()),
                     ui::HStack(ui::VerticalAlignment::top, 20, std::move(first)),
                     ui::HStack(ui::VerticalAlignment::top, 20, std::move(second)),
                     ui::Text("Filling an overfull ring (1.25), ease-in-out over 1.0 s").font(ui::Font::system(15, ui::FontWeight::semibold))
                         .foregroundColor(ui::Color::white()),
                     ui::HStack(ui::VerticalAlignment::top, 12, std::move(frames))})
      .padding(24)
      .background(ui::View(Kit::color(Kit::Color::darkPurple1)));
}

// Lays the sheet out twice: a first host finds its ideal size and a second draws it at that size.
// Returns false, with a message on standard error, when the sheet has no size or the file cannot
// be written, which lets `main` go on to the next sheet.
bool render(const ui::View& view, ui::ColorScheme scheme, const std::string& path, double scale) {
  ui::EnvironmentValues environment;
  environment.colorScheme = scheme;
  // `NT_SOURCE_DIR` is fixed when the program is built, so the kit's assets are read from the
  // source tree and not from beside the executable.
  environment.assetFolder = std::string(NT_SOURCE_DIR) + "/resources/TovrelKit/HostAssets";
  // Measure the sheet at its ideal size first, then draw it at exactly that size.
  const ui::View sheet = view.fixedSize().accessibilityIdentifier("sheet");
  ui::ViewHost measure(sheet, environment);
  measure.update({4000, 4000});
  const std::optional<ui::Rect> frame = measure.frameOf("sheet");
  // Written as a negated comparison so that a size that is not a number is refused along with zero
  // and negative ones.
  if (!frame || !(frame->size.width > 0 && frame->size.height > 0)) {
    std::fprintf(stderr, "kit-gallery: %s: the sheet has no size\n", path.c_str());
    return false;
  }
  ui::ViewHost host(sheet, environment);
  // Rounded up so that a fractional size loses nothing at the far edges: 1387.2 points become
  // 1388.
  host.update({std::ceil(frame->size.width), std::ceil(frame->size.height)});
  ui::Status status = host.writePNG(path, scale);
  if (!status.ok()) {
    std::fprintf(stderr, "kit-gallery: %s: %s\n", path.c_str(), status.error().message.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

// Exits with 0 when every sheet was written or help was asked for, 1 when the folder or a sheet
// failed, and 2 for a bad argument. Arguments are read in full before anything is created on disk.
int main(int argc, char** argv) {
  std::string out = "kit-gallery";
  double scale = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // An option given last without its value fails this test and ends up in the unknown-argument
    // message. When an option is repeated, the last value wins.
    if ((arg == "--out" || arg == "--scale") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--out") {
        out = value;
      } else {
        char* end = nullptr;
        scale = std::strtod(value.c_str(), &end);
        // The three tests refuse text with no number in it (`abc`), a number followed by something
        // else (`2x`), and a value outside 1 to 4. The negated range also refuses `nan`, which
        // `strtod` accepts; fractions such as 1.5 pass.
        if (end == value.c_str() || *end != '\0' || !(scale >= 1 && scale <= 4)) {
          std::fprintf(stderr, "kit-gallery: --scale wants a number from 1 to 4, not \"%s\"\n", value.c_str());
          return 2;
        }
      }
      continue;
    }
    std::fprintf(stderr, "kit-gallery: unknown argument \"%s\"\n%s", arg.c_str(), kUsage);
    return 2;
  }
  // With an error code passed in, a failure is reported here and not thrown. A folder that already
  // exists is not an error.
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    std::fprintf(stderr, "kit-gallery: cannot create %s: %s\n", out.c_str(), error.message().c_str());
    return 1;
  }

  // The gallery sets the theme itself; it neither reads nor writes the host's stored choice.
  tovrel::ThemeProviderServices services;
  // `prepareShared` hands over the services before `shared` is first asked for the provider; keep
  // the two in this order.
  tovrel::ThemeProvider::prepareShared(services);
  tovrel::ThemeProvider& provider = tovrel::ThemeProvider::shared();

  // `&=` always evaluates its right side, so one failed sheet does not keep the later ones from
  // being rendered, and the exit status still reports it.
  bool ok = true;
  provider.setCurrentTheme(tovrel::TovrelTheme::classic());
  ok &= render(colorSheet(false), ui::ColorScheme::light, out + "/colors-classic.png", scale);
  provider.setCurrentTheme(tovrel::TovrelTheme::dark());
  ok &= render(colorSheet(true), ui::ColorScheme::dark, out + "/colors-dark.png", scale);
  // The classic theme is put back so that the font and ring sheets are not drawn under the dark
  // one.
  provider.setCurrentTheme(tovrel::TovrelTheme::classic());
  ok &= render(fontSheets(), ui::ColorScheme::light, out + "/fonts.png", scale);
  ok &= render(ringsSheet(), ui::ColorScheme::light, out + "/rings.png", scale);
  ok &= renderControlPages(out, scale, render);
  ok &= renderHeaderPages(out, scale, render);
  ok &= renderFoldPages(out, scale, render);
  return ok ? 0 : 1;
}
