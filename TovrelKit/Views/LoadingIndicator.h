// A spinning activity indicator with an optional line of text under it.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace tovrel {

// The indicator, scaled and tinted, over the text (shown verbatim) 24 points below; without text the
// indicator stands alone. One accessibility element combining both.
struct TRLoadingIndicator {
  std::optional<std::string> text;
  platform::ui::Color tint;
  double scale = 1.0;
  platform::ui::Font font;
  platform::ui::Color textColor;

  TRLoadingIndicator(std::optional<std::string> line, platform::ui::Color indicatorTint, double indicatorScale,
                     platform::ui::Font lineFont, platform::ui::Color lineColor)
      : text(std::move(line)),
        tint(indicatorTint),
        scale(indicatorScale),
        font(std::move(lineFont)),
        textColor(lineColor) {}

  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The indeterminate activity indicator (20 points square), drawn in the environment's tint.
platform::ui::View ActivityIndicator();

}  // namespace tovrel
