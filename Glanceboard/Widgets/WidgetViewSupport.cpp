/*
 * Gives the widget views one place for texts, tokens, formatting and number guards. Raw statistics
 * pass through the ratio functions before they become bar heights or ring fractions, and through
 * the formatter wrappers before they become text. The wrappers turn a formatter's missing result
 * into an empty string, so a view that wants a placeholder has to test for emptiness. No function
 * here keeps state of its own, so they can be called in any order.
 */
#include "Glanceboard/Widgets/WidgetViewSupport.h"

#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Utils/WidgetConstants.h"
#include "platform/strings/Strings.h"
#include "platform/ui/AssetCatalogue.h"

namespace glanceboard::views {

namespace ui = platform::ui;

std::string text(const char* key) { return localizedString(key); }

std::string filled(const char* key, const std::vector<std::string>& arguments) {
  return platform::strings::format(localizedString(key), arguments);
}

ui::Text shown(const std::string& value) { return ui::Text(value); }

Color kitColor(Kit::Color color) { return Kit::color(color); }
ui::Font kitFont(Kit::Font font) { return Kit::suFont(font); }

ui::Font systemFont(double size, ui::FontWeight weight, bool rounded) {
  return ui::Font::system(size, weight, rounded ? ui::FontDesign::rounded : ui::FontDesign::standard);
}

Color namedColor(const std::string& name) { return ui::namedColor(name); }

Color widgetBackground() { return ui::namedColor(WidgetConstants::backgroundColorName); }

// The colour goes in as a container background, not as a layer behind the content, which leaves
// its placement to the widget system.
View withWidgetBackground(View content) {
  return content.containerBackground(View(widgetBackground()), ui::ContainerBackgroundPlacement::widget);
}

std::string percent(double value) {
  return WidgetStringFormatter::percentageFormatter().string(value).value_or("");
}
std::string spokenPercent(double value) {
  return WidgetStringFormatter::percentageFormatterVO().string(value).value_or("");
}
std::string bareNumber(double value) {
  return WidgetStringFormatter::percentageFormatterVOWithoutSymbol().string(value).value_or("");
}
std::string shortDuration(double seconds) {
  return WidgetStringFormatter::durationFormatterWithMinutes().string(seconds).value_or("");
}
std::string spokenDuration(double seconds) {
  return WidgetStringFormatter::durationFormatterVO().string(seconds).value_or("");
}
std::string dayLetter(Date day) { return WidgetStringFormatter::dayOfWeekFormatter().string(day); }
std::string dayName(Date day) { return WidgetStringFormatter::dayOfWeekFormatterVO().string(day); }
// The formatter takes seconds, so whole hours are scaled first: 8 becomes 28800.
std::string axisHours(long long hours) {
  return WidgetStringFormatter::durationFormatterOnlyHours().string(static_cast<double>(hours) * 3600).value_or("");
}

// An infinite goal falls back as well. The result is therefore finite and above 0, and ratio() can
// divide by it without a check.
double usableGoal(double goal) { return std::isfinite(goal) && goal > 0 ? goal : 28800; }

// With a goal of 28800, 25200 gives 0.875, 36000 gives 1.25 and -60 gives 0. Nothing limits the
// result upwards.
double ratio(double value, double total, double whenNaN) {
  if (std::isnan(value)) return whenNaN;
  const double result = value / usableGoal(total);
  if (std::isnan(result)) return whenNaN;
  return std::max(0.0, result);
}

// The cap also applies to whenNaN, so a fallback above 1 comes back as 1.
double cappedRatio(double value, double total, double whenNaN) {
  return std::min(1.0, ratio(value, total, whenNaN));
}

// Values above 1 pass through; a caller that draws a bar has to cap them.
double share(double value, double whenNaN) {
  if (std::isnan(value)) return whenNaN;
  return std::max(0.0, value);
}

long long maxYAxisValue(std::optional<double> longest) {
  if (!longest || !std::isfinite(*longest) || *longest < 0) return 8;
  // The cap comes before the conversion because turning a double too large for long long into one
  // is undefined behaviour.
  const double capped = std::min(*longest, 365.0 * 86400);
  const auto t = static_cast<long long>(capped);
  const long long h = t / 3600;
  const long long m = (t / 60) % 60;
  // 29100 s is 8 h 5 min and gives 9; 28859 s is 8 h 0 min 59 s and stays at 8; 5 hours is lifted
  // to 8.
  return std::max(m == 0 ? h : h + 1, 8LL);
}

bool isFullColor(const ui::EnvironmentValues& environment) {
  return environment.get<ui::WidgetRenderingModeKey>() == ui::WidgetRenderingMode::fullColor;
}

ui::WidgetFamily family(const ui::EnvironmentValues& environment) { return environment.get<ui::WidgetFamilyKey>(); }

bool isReleaseAtLeast18(const ui::EnvironmentValues& environment) {
  return environment.get<ui::PlatformReleaseKey>() >= ui::PlatformRelease{18, 0};
}

// The order of arguments in the min and max matters: with 0.0 first, a fraction that is not a
// number ends as an empty bar. A fraction of 0.5 in a height of 40 fills 20 points. The outer
// frame takes the full width on offer, while the bar itself stays 8 wide.
View weekBar(double fraction, Color track, Color fill) {
  return ui::GeometryReader([=](const ui::GeometryProxy& proxy) {
    const double height = proxy.size.height;
    return ui::ZStack(ui::Alignment::bottom(),
                      {ui::RoundedRectangle(12, ui::CornerStyle::continuous).fill(track).frame(8, height),
                       ui::RoundedRectangle(12, ui::CornerStyle::continuous)
                           .fill(fill)
                           .frame(8, std::max(0.0, std::min(fraction, 1.0)) * height)})
        .frame(proxy.size.width, height);
  });
}

// The height is left open so that the rule follows its surroundings, ending 2 points above the
// bottom.
View dayRule(Color color) {
  return ui::RoundedRectangle(1, ui::CornerStyle::continuous)
      .fill(color)
      .frame(1.0, std::nullopt)
      .padding(ui::Edge::bottom, 2);
}

}  // namespace glanceboard::views
