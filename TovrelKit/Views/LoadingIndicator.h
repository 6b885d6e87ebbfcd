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

  TRLoadingIndicator(std::optional<std::string> text_, platform::ui::Color tint_, double scale_,
                     platform::ui::Font font_, platform::ui::Color textColor_)
      : text(std::move(text_)), tint(tint_), scale(scale_), font(std::move(font_)), textColor(textColor_) {}

  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The indeterminate activity indicator (20 points square), drawn in the environment's tint.
platform::ui::View ActivityIndicator();

}  // namespace tovrel
