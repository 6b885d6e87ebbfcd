/*
 * Converts the kit's style values one way, into the view layer's types; the gradient overload
 * sends each colour through the colour overload.
 */
#include "TovrelKit/Views/UiBridge.h"

namespace tovrel {

namespace ui = platform::ui;

namespace {
ui::Color rgba(const Rgba& value) { return ui::Color::rgb(value.red, value.green, value.blue, value.alpha); }
}  // namespace

ui::Color toUi(const KitColor& color) {
  const Rgba light = color.resolved({UserInterfaceStyle::light, false});
  const Rgba dark = color.resolved({UserInterfaceStyle::dark, false});
  // Equal values collapse to a plain colour, so only one that differs by appearance becomes
  // dynamic.
  if (light == dark) return rgba(light);
  return ui::Color::dynamic(rgba(light), rgba(dark));
}

ui::Gradient toUi(const KitGradient& gradient) {
  std::vector<ui::Color> colors;
  colors.reserve(gradient.colors.size());
  for (const KitColor& color : gradient.colors) colors.push_back(toUi(color));
  return ui::Gradient::evenly(colors);
}

ui::Font toUi(const FontSpec& font) {
  // The casts rely on both sides numbering weights and designs alike.
  return ui::Font::system(font.size, static_cast<ui::FontWeight>(font.weight), static_cast<ui::FontDesign>(font.design));
}

}  // namespace tovrel
