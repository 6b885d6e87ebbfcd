/*
 * Lays the record's texts in one left-aligned column: title, subtitle and body above a thin rule,
 * the bottom text below it, with the catalogue image behind. The locale is read on each call of
 * body(), so a view built later follows a changed locale.
 */
#include "Wakeface/WakefaceView.h"

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "platform/strings/Case.h"
#include "platform/ui/AssetCatalogue.h"

namespace wakeface {

namespace ui = platform::ui;

ui::View WakefaceView::body() const {
  const std::string locale = glanceboard::currentEnvironment().locale;
  const auto text = [](const std::string& value, double size, ui::FontWeight weight, const ui::Color& color) {
    return ui::Text(value)
        .font(ui::Font::system(size, weight))
        .foregroundColor(color)
        .multilineTextAlignment(ui::TextAlignment::leading);
  };
  // Stack spacing is 0, so the gaps come from the spacers: 14 + 1 + 14 = 29 points part body and
  // bottom text.
  const ui::View stack = ui::VStack(
      ui::HorizontalAlignment::leading, 0,
      {
          text(platform::strings::uppercased(model.title, locale), 11, ui::FontWeight::heavy,
               ui::namedColor("blackLevelOne")),
          text(platform::strings::uppercased(model.subtitle, locale), 28, ui::FontWeight::medium,
               ui::namedColor("graphite"))
              .fixedSize(false, true),
          text(model.body, 18, ui::FontWeight::regular, ui::Color::black().opacity(0.5)).fixedSize(false, true),
          ui::Spacer(14),
          ui::Rectangle().fill(ui::Color::black().opacity(0.2)).frame(std::nullopt, 1).maxWidth(),
          ui::Spacer(14),
          text(model.bottomText(), 18, ui::FontWeight::bold, ui::Color::black()).fixedSize(false, true),
      });
  // Padding comes before the background, so the image also covers the margins.
  return stack.padding(ui::EdgeInsets{24, 14, 14, 14})
      .background(ui::Image("background_mood_selection").resizable().accessibilityHidden());
}

}  // namespace wakeface
