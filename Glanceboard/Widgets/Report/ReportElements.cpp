/*
 * Builds the report's statistic elements in two stages. Each public function turns its optional
 * number into text, picks an icon and a spoken sentence, and hands them to the shared `element`
 * helper. The helper waits for the environment before it draws, because the opacity depends on the
 * rendering mode and the average's unit on the widget family. Everything the deferred closures
 * need is captured by value, so they hold no reference to the caller's arguments.
 */
#include "Glanceboard/Widgets/Report/ReportElements.h"

#include <string>

#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "platform/strings/Case.h"

namespace glanceboard {

namespace ui = platform::ui;
using namespace views;

namespace {

// Icon and number; the number's text comes from `valueText` once the environment is known.
View element(View icon, bool present, std::function<std::string(const ui::EnvironmentValues&)> valueText,
             std::string spoken) {
  return ui::EnvironmentReader([=](const ui::EnvironmentValues& environment) {
    const double opacity = environment.get<ui::WidgetRenderingModeKey>() == ui::WidgetRenderingMode::accented ? 0.5 : 1.0;
    // `valueText` is called only for a present number, so the callers can pass a callback over an
    // empty string when the value is absent. The opacity applies to this text, dash included, and
    // not to the icon.
    auto number = View(shown(present ? valueText(environment) : text("\u2013"))
                           .font(kitFont(Kit::Font::xsBoldRound))
                           .foregroundColor(ui::Color::white()))
                      .opacity(opacity);
    auto stack = ui::HStack(ui::VerticalAlignment::center, 2, {icon.accessibilityHidden(), number});
    if (!present) return stack.accessibilityHidden();
    // The children are ignored and replaced by the full sentence, so the bare number is not read
    // without its meaning.
    return stack.accessibilityElement(ui::AccessibilityChildBehavior::ignore).accessibilityLabel(spoken);
  });
}

// Taking long long lets the int heart rates and the 64-bit recording count share one function
// without narrowing.
std::string numberText(long long value) { return std::to_string(value); }

}  // namespace

View StatisticElementHeartAverage(std::optional<int> value) {
  const std::string number = value ? numberText(*value) : "";
  return element(ui::Image("HeartAverageIcon"), value.has_value(),
                 [number](const ui::EnvironmentValues& environment) {
                   // The small family shows the number alone, for example 56; the others append
                   // the uppercased unit directly, with no separator added here.
                   if (family(environment) == ui::WidgetFamily::systemSmall) return number;
                   return number + platform::strings::uppercased(text("bpm"), "");
                 },
                 value ? filled("widget.sleepReport.vo.averageHeartRate", {number}) : "");
}

View StatisticElementHeartRate(std::optional<int> value, HeartRateType type) {
  const std::string number = value ? numberText(*value) : "";
  // This one flag picks both the icon and the spoken sentence, which keeps the two in step.
  const bool isMax = type == HeartRateType::max;
  return element(ui::Image(isMax ? "HeartMaxIcon" : "HeartMinIcon"), value.has_value(),
                 [number](const ui::EnvironmentValues&) { return number; },
                 value ? filled(isMax ? "widget.sleepReport.vo.maxHeartRate" : "widget.sleepReport.vo.minHeartRate", {number})
                       : "");
}

View StatisticElementAudio(std::optional<std::int64_t> value) {
  const std::string number = value ? numberText(*value) : "";
  // 0, 230, 255: the recordings' light blue.
  const auto lightBlue = ui::Color::rgb(0, 230.0 / 255.0, 1);
  // The image is made resizable so that it takes the 12 by 11 frame; the heart icons are passed on
  // without a frame.
  auto icon = View(ui::Image("SoundRecordingsIcon").resizable())
                  .frame(12, 11, ui::Alignment::trailing())
                  .foregroundColor(lightBlue);
  return element(icon, value.has_value(), [number](const ui::EnvironmentValues&) { return number; },
                 value ? filled("widget.sleepReport.vo.recordings", {number}) : "");
}

}  // namespace glanceboard
