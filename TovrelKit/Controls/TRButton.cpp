/*
 * Styling goes through the button's configuration: the font and colour setters copy the current
 * one, change a single field and store the copy back, so what the others set survives. Selection
 * works outside that path and paints the view's own background. The rounded variant recomputes its
 * radius at wake-up, on layout and on size queries.
 */
#include "TovrelKit/Controls/TRButton.h"

#include "TovrelKit/KitColor.h"

namespace tovrel {

namespace {
platform::ui::Color token(Kit::Color color) { return toUi(Kit::uiColor(color)); }

// Falls back to a filled configuration when the button has none, so callers can edit the result
// without testing for absence.
imp::ButtonConfiguration configurationOf(const imp::Button& button) {
  return button.configuration().value_or(imp::ButtonConfiguration::filled());
}
}  // namespace

TRButton::TRButton(platform::ui::Rect frame) : imp::Button(imp::Button::Type::custom) {
  setFrame(frame);
  applyBaseConfiguration();
}

TRButton::TRButton(imp::Button::Type) : TRButton(platform::ui::Rect{}) {}

TRButton::TRButton(FromArchive) : imp::Button(imp::Button::Type::custom) {}

void TRButton::awakeFromNib() { applyBaseConfiguration(); }

void TRButton::setEdgeInsetsForLabel(imp::DirectionalEdgeInsets insets) {
  edgeInsetsForLabel_ = insets;
  updateConfiguration();
}

// Overwrites the font, both colours, the corner style and the insets, so a font or colour chosen
// before this call is lost.
void TRButton::applyBaseConfiguration() {
  imp::ButtonConfiguration config = configurationOf(*this);
  config.baseForegroundColor = platform::ui::Color::white();
  config.baseBackgroundColor = token(Kit::Color::purpleOne);
  config.cornerStyle = imp::ButtonConfiguration::CornerStyle::capsule;
  config.contentInsets = edgeInsetsForLabel_;
  config.titleTextAttributesTransformer = [](imp::TextAttributes& a) {
    a.font = platform::ui::Font::system(17, platform::ui::FontWeight::bold);
  };
  setConfiguration(config);
}

void TRButton::setFont(Kit::Font font) {
  imp::ButtonConfiguration config = configurationOf(*this);
  const FontSpec spec = Kit::font(font);
  // The spec is captured by value because the transformer outlives this call. It replaces the
  // previous transformer whole, including the base 17-point bold.
  config.titleTextAttributesTransformer = [spec](imp::TextAttributes& a) { a.font = spec; };
  setConfiguration(config);
}

void TRButton::setBaseBackgroundColor(Kit::Color color) {
  imp::ButtonConfiguration config = configurationOf(*this);
  config.baseBackgroundColor = token(color);
  setConfiguration(config);
}

void TRButton::setBaseForegroundColor(Kit::Color color) {
  imp::ButtonConfiguration config = configurationOf(*this);
  config.baseForegroundColor = token(color);
  setConfiguration(config);
}

void TRButton::setSelected(bool selected) {
  imp::Button::setSelected(selected);
  // Reads the state back after the base call, so the colour follows what the base holds, not the
  // argument.
  backgroundColor = token(isSelected() ? Kit::Color::activeGreen : Kit::Color::mainPurple);
}

// Half the height turns the short ends into semicircles: a frame 44 points tall gets a radius of
// 22.
void RoundedTRButton::roundCorners() const {
  // The layer is the view's drawing state; rounding it from a size query changes no layout.
  const_cast<RoundedTRButton*>(this)->layer.cornerRadius = frame().height() / 2;
}

void RoundedTRButton::awakeFromNib() {
  TRButton::awakeFromNib();
  roundCorners();
}

void RoundedTRButton::layoutSubviews() {
  TRButton::layoutSubviews();
  roundCorners();
}

platform::ui::Size RoundedTRButton::intrinsicContentSize() const {
  roundCorners();
  return TRButton::intrinsicContentSize();
}

imp::Image imageWithColor(const platform::ui::Color& color, platform::ui::Size size) {
  return imp::Image::filled(color, size);
}

}  // namespace tovrel
