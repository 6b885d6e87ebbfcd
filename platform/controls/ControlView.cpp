/*
 * Builds the view tree of one control tile from its template and the colour scheme. Colours are
 * settled first, the badge and the text column are built with them, and the row joining both then
 * gets its size, platter and accessibility. Nothing is kept between calls, so a changed control is
 * shown by building its view again.
 */
#include "platform/controls/ControlView.h"

namespace platform::controls {

namespace ui = platform::ui;

namespace {

ui::Color textColor(ui::ColorScheme scheme, double opacity = 1) {
  return scheme == ui::ColorScheme::dark ? ui::Color::white(1, opacity) : ui::Color::white(0.08, opacity);
}

ui::View symbol(const ControlImage& image) {
  ui::Image drawn = image.isSystemSymbol ? ui::Image::systemName(image.name) : ui::Image(image.name);
  return ui::View(drawn.resizable().renderingMode(ui::ImageRenderingMode::templated)).scaledToFit().frame(22, 22);
}

}  // namespace

ui::View controlView(const ControlTemplate& control, ui::ColorScheme scheme) {
  const bool dark = scheme == ui::ColorScheme::dark;
  const bool toggle = control.kind == ControlTemplate::Kind::toggle;
  // A button with a stray isOn still counts as off here, so it gets neither the filled circle nor
  // the selected trait.
  const bool on = toggle && control.isOn;
  const ui::Color tint = control.tint.value_or(ui::Color::blue());

  const ui::Color platter = dark ? ui::Color::white(1, 0.14) : ui::Color::white(1, 0.62);
  const ui::Color circleOff = dark ? ui::Color::white(1, 0.18) : ui::Color::white(0, 0.10);
  ui::Color symbolColor = on ? ui::Color::white() : textColor(scheme);
  // Must come after the choice above: on is false for a button, which would otherwise keep the
  // text colour.
  if (!toggle) symbolColor = tint;

  ui::View badge = ui::ZStack({ui::Circle().fill(on ? tint : circleOff),
                               control.image ? symbol(*control.image).foregroundColor(symbolColor) : ui::EmptyView()})
                       .frame(44, 44);

  std::vector<ui::View> lines{ui::View(ui::Text(control.title).font(ui::Font::system(14, ui::FontWeight::semibold)).foregroundColor(textColor(scheme)))
                                  .lineLimit(2)
                                  .minimumScaleFactor(0.8)};
  if (toggle) {
    lines.push_back(ui::View(ui::Text(control.valueText).font(ui::Font::system(12)).foregroundColor(textColor(scheme, 0.62)))
                        .lineLimit(1)
                        .minimumScaleFactor(0.8));
  }
  ui::View text = ui::VStack(ui::HorizontalAlignment::leading, 1, lines);

  ui::AccessibilityTraits traits = static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::button);
  if (on) traits = ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected;
  // An empty accessibility text falls back to the visible one: title "Lamp" with no label of its
  // own is announced as "Lamp".
  const std::string label = control.titleAccessibilityLabel.empty() ? control.title : control.titleAccessibilityLabel;
  const std::string value = control.valueAccessibilityLabel.empty() ? control.valueText : control.valueAccessibilityLabel;

  // The padding comes before the frame, so the insets are taken out of the 172 by 76 tile instead
  // of enlarging it.
  ui::View tile = ui::HStack(ui::VerticalAlignment::center, 10, {badge, text, ui::Spacer(0)})
                      .padding(ui::EdgeInsets{0, 14, 0, 10})
                      .frame(kControlSize.width, kControlSize.height)
                      .background(ui::RoundedRectangle(24, ui::CornerStyle::continuous).fill(platter))
                      .accessibilityElement(ui::AccessibilityChildBehavior::ignore)
                      .accessibilityLabel(label)
                      .accessibilityAddTraits(traits);
  if (toggle) tile = tile.accessibilityValue(value);
  return tile;
}

}  // namespace platform::controls
