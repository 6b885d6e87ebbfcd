#include "TovrelKit/Views/ListRow.h"

#include "TovrelKit/Views/ThemeObserving.h"

namespace tovrel {

namespace ui = platform::ui;

namespace {

ui::View accessoryView(const TRListRowAccessory& accessory) {
  auto handle = [](const char* name) {
    return ui::Image(name)
        .renderingMode(ui::ImageRenderingMode::templated)
        .foregroundColor(Kit::color(Kit::Color::ctBaseTertiary))
        .frame(24, 24)
        .accessibilityHidden();
  };
  switch (accessory.kind) {
    case TRListRowAccessory::Kind::none: return ui::View();
    case TRListRowAccessory::Kind::chevron: return handle("chevron-right");
    case TRListRowAccessory::Kind::reorderHandle: return handle("icon-reorder-handle");
    case TRListRowAccessory::Kind::toggle:
      // The switch keeps its own look inside a row's button style.
      return accessory.isOn ? ui::Toggle(*accessory.isOn, ui::View())
                                  .fixedSize()
                                  .tint(Kit::color(Kit::Color::ctAccent))
                                  .buttonStyle(nullptr)
                            : ui::View();
  }
  return ui::View();
}

ui::View rowContent(const TRListRow& row) {
  return ui::EnvironmentReader([row](const ui::EnvironmentValues& env) {
    const double opacity = env.isEnabled ? 1 : 0.5;
    ui::Views texts{ui::Text(row.title).font(ui::Font::system(17)).foregroundColor(Kit::color(Kit::Color::ctBase))};
    if (row.subtitle) {
      texts.push_back(ui::Text(*row.subtitle)
                          .font(ui::Font::system(14, ui::FontWeight::semibold))
                          .foregroundColor(Kit::color(Kit::Color::ctBaseTertiary)));
    }
    ui::Views leading;
    if (row.leadingIcon) {
      leading.push_back(row.leadingIcon->resizable()
                            .scaledToFit()
                            .frame(20, 20)
                            .foregroundColor(row.leadingIconColor.value_or(Kit::color(Kit::Color::ctBase)))
                            .opacity(opacity));
    }
    leading.push_back(ui::VStack(ui::HorizontalAlignment::leading, 4, texts));
    return ui::HStack(ui::VerticalAlignment::center, 0,
                      // The texts take the room they need before the spacer does.
                      {ui::HStack(ui::VerticalAlignment::top, 8, leading).padding(ui::Edges::vertical(), 4).layoutPriority(1),
                       ui::Spacer(4), accessoryView(row.accessory)})
        .padding(ui::Edges::horizontal(), 16)
        .padding(ui::Edges::vertical(), 12)
        .frame(ui::View::FlexibleFrame{std::nullopt, std::nullopt, std::nullopt, 44, std::nullopt, std::nullopt,
                                       ui::Alignment::center()})
        .opacity(opacity);
  });
}

ui::View withHint(const ui::View& view, const std::optional<std::string>& hint) {
  if (hint && !hint->empty()) return view.accessibilityHint(*hint);
  return view;
}

}  // namespace

ui::View TRListRowStyle(const ui::View& label, bool isPressed, bool isDragging) {
  ui::Color fill = isPressed    ? Kit::color(Kit::Color::inCellBgTouchdown)
                   : isDragging ? Kit::color(Kit::Color::inCellBgDrag)
                                : ui::Color::clear();
  return label.background(ui::View(fill));
}

ui::View TRListRow::body() const {
  ui::View content = rowContent(*this);
  ui::View v;
  if (!action || isDragging) {
    v = content.background(ui::View(isDragging ? Kit::color(Kit::Color::inCellBgDrag) : ui::Color::clear()))
            .accessibilityElement(ui::AccessibilityChildBehavior::combine);
  } else {
    v = ui::Button(action, content)
            .buttonStyle([](const ui::ButtonStyleConfiguration& c) { return TRListRowStyle(c.label, c.isPressed, false); })
            .accessibilityElement(ui::AccessibilityChildBehavior::combine)
            .accessibilityAddTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::button));
  }
  return observingTheme(withHint(v, accessibilityHint));
}

ui::View TRListRowDivider() {
  return observingTheme(ui::View(Kit::color(Kit::Color::dvSubtle))
                            .frame(std::nullopt, 1)
                            .padding(ui::Edges(ui::Edge::leading), 16)
                            .accessibilityHidden());
}

ui::View TRListRowSectionHeader(const std::string& title, Kit::Color tintColor) {
  return observingTheme(ui::Text(title)
                            .font(ui::Font::system(17, ui::FontWeight::semibold))
                            .foregroundColor(Kit::color(tintColor))
                            .maxWidth(ui::kInfinity, ui::Alignment::leading())
                            .padding(ui::Edges::horizontal(), 16));
}

}  // namespace tovrel
