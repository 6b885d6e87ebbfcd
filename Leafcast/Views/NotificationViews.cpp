/*
 * Turns plain values into the styled pieces that notification layouts are put together from, and
 * styled strings into text. Most of it is a direct mapping without state. BecomingVisible is the
 * exception: it compares the content's position with a limit, sends the answer through a
 * preference, and lets the change callback run an action held in view state.
 */
#include "Leafcast/Views/NotificationViews.h"

#include "platform/ui/Fonts.h"

namespace leafcast {

namespace ui = platform::ui;
using tovrel::Kit;

ui::View NewBadge::body() const {
  return ui::Text(title)
      .font(Kit::suFont(Kit::Font::smRegular))
      .foregroundColor(Kit::color(Kit::Color::white))
      .padding(ui::EdgeInsets{5, 11, 5, 11})
      .background(ui::Capsule(ui::CornerStyle::continuous).fill(backgroundColor))
      .frame(std::nullopt, 24)
      .padding(ui::Edges::vertical(), 4);
}

ui::View NotificationHeader::body() const {
  const bool dark = colorScheme == ui::ColorScheme::dark;
  // Dark ink needs both the adapting flag and a scheme other than dark; every other combination
  // gives white.
  const Kit::Color textColor = shouldAdaptToSchemeChanges && !dark ? Kit::Color::blackInk : Kit::Color::white;
  ui::Views row = {
      ui::Image(imageName).resizable().aspectRatio(std::nullopt, ui::ContentMode::fit).frame(24, 24).accessibilityHidden(),
      ui::Text(header)
          .foregroundColor(Kit::color(textColor))
          .multilineTextAlignment(ui::TextAlignment::leading)
          .font(ui::Font::system(17))
          .fixedSize(false, true),
      ui::Spacer(),
  };
  if (shouldDisplayNewBanner) row.push_back(NewBadge{badgeTitle, backgroundColor}.body());
  return ui::HStack(ui::VerticalAlignment::center, 4, row);
}

ui::Text textFrom(const AttributedText& text) {
  ui::Text result{std::vector<ui::TextRun>{}};
  bool first = true;
  for (const AttributedText::Run& run : text.runs) {
    ui::Text piece(text.substring(run));
    const TextAttributes& a = run.attributes;
    if (a.foregroundColor) piece = piece.foregroundColor(Kit::color(*a.foregroundColor));
    if (a.font) piece = piece.font(Kit::font(*a.font));
    if (a.kern) piece = piece.kerning(*a.kern);
    // A line colour alone draws nothing: a missing or zero style skips the line. A style without a
    // colour passes none on.
    if (a.strikethroughStyle && *a.strikethroughStyle != 0) {
      piece = piece.strikethrough(a.strikethroughColor ? std::optional(Kit::color(*a.strikethroughColor)) : std::nullopt);
    }
    // The offset is rounded to single precision on the way, so 0.1 arrives as roughly
    // 0.1000000015.
    if (a.baselineOffset) piece = piece.baselineOffset(static_cast<double>(static_cast<float>(*a.baselineOffset)));
    if (a.underlineStyle && *a.underlineStyle != 0) {
      piece = piece.underline(a.underlineColor ? std::optional(Kit::color(*a.underlineColor)) : std::nullopt);
    }
    // The first piece replaces the empty start instead of being joined to it.
    result = first ? piece : result + piece;
    first = false;
  }
  return result;
}

double FontWithLineHeight::spacing() const { return (lineHeight - ui::lineHeight(font)) * 0.5; }

ui::View FontWithLineHeight::body(const ui::View& content) const {
  const double amount = spacing();
  return content.font(font).lineSpacing(amount).padding(ui::Edges::vertical(), amount);
}

ui::View fontWithLineHeight(const ui::View& view, const ui::Font& font, double lineHeight) {
  return FontWithLineHeight{font, lineHeight}.body(view);
}

ui::View BecomingVisible::body(const ui::View& content) const {
  // A screen height of 800 and a visibility of 0.25 give a limit of 800 - 200 = 600.
  const double limit = screenHeight - screenHeight * percentVisibility;
  using Action = std::function<void()>;
  return ui::WithState<Action>(action, [content, limit](ui::Binding<Action> held) {
    return content.background(ui::GeometryReader([limit, held](const ui::GeometryProxy& geometry) {
      // A NaN on either side compares false: not visible.
      const bool visible = geometry.globalFrame.minY() <= limit;
      return ui::View(ui::Color::clear())
          .preference<VisibleKey>(visible)
          .onPreferenceChange<VisibleKey>([held](const bool& isVisible) {
            // Leaving the visible range changes nothing, so an action that has not run yet stays
            // held.
            if (!isVisible) return;
            // The call uses a copy, so the function stays alive even if the state changes while it
            // runs. Clearing the state afterwards makes later reports stop at the empty check.
            const Action run = held.get();
            if (!run) return;
            run();
            held.set(nullptr);
          });
    }));
  });
}

ui::View onBecomingVisible(const ui::View& view, double percentVisibility, double screenHeight,
                           std::function<void()> perform) {
  return BecomingVisible{screenHeight, percentVisibility, std::move(perform)}.body(view);
}

}  // namespace leafcast
