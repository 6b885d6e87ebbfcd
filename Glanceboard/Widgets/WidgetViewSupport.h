// What the widget views share: localised texts and templates, the kit's tokens, the formatters of
// the views, the guarded ratios of bars, gauges and rings, the hour axis, and the background.
//
// Ratios: a negative value or goal reads as 0, a goal of 0 or less as 28 800 s (8 hours), and a
// value that is not a number as the view says (bars and gauges that cannot show more than full
// stop at 1; rings keep values above 1 as overfull laps).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "TovrelKit/Kit.h"
#include "platform/time/Date.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetEnvironment.h"

namespace glanceboard::views {

using platform::Date;
using platform::ui::Color;
using platform::ui::View;
using tovrel::Kit;

// The text of `key` in the default table (the key itself when no table has it).
std::string text(const char* key);
// The template of `key` filled with `arguments`.
std::string filled(const char* key, const std::vector<std::string>& arguments);
// A text view that shows `value` unchanged (an interpolated key whose only content is the string).
platform::ui::Text shown(const std::string& value);

Color kitColor(Kit::Color color);
platform::ui::Font kitFont(Kit::Font font);
platform::ui::Font systemFont(double size, platform::ui::FontWeight weight, bool rounded = true);
// A colour asset of the catalogue by name.
Color namedColor(const std::string& name);
// The colour asset of the widgets' backgrounds.
Color widgetBackground();
// `content` with the widget background as its container background.
View withWidgetBackground(View content);

// Formatter texts; empty when the formatter gives none.
std::string percent(double share);             // "85%"
std::string spokenPercent(double share);       // percent style, multiplier 100
std::string bareNumber(double share);          // 0.86 gives "86"
std::string shortDuration(double seconds);     // "7h 5m"
std::string spokenDuration(double seconds);    // "7 hours, 5 minutes"
std::string dayLetter(Date day);               // "M"
std::string dayName(Date day);                 // "Monday"
std::string axisHours(long long hours);        // "8h"

// The sleep goal a ratio divides by: 28 800 s when the goal is 0 or less, or not a number.
double usableGoal(double goal);
// `value` / `total` (the goal rule above), 0 when negative; `whenNaN` for a value that is not a number.
double ratio(double value, double total, double whenNaN = 0);
// The same capped at 1: for bars and gauges that cannot show more than full.
double cappedRatio(double value, double total, double whenNaN = 0);
// A share (quality) guarded the same way: negative reads 0, not a number `whenNaN`.
double share(double value, double whenNaN = 0);

// The top of an hour axis for the week's longest time asleep, in whole hours, at least 8; a
// minute past the hour rounds up, seconds do not count. A longest time that is not a finite
// number of seconds, or is negative, gives 8; one beyond a year is taken as a year.
long long maxYAxisValue(std::optional<double> longestTimeAsleep);

bool isFullColor(const platform::ui::EnvironmentValues& environment);
platform::ui::WidgetFamily family(const platform::ui::EnvironmentValues& environment);
bool isReleaseAtLeast18(const platform::ui::EnvironmentValues& environment);

// The rounded bar of a week chart: a track and a fill from the bottom, in a column 8 points wide.
View weekBar(double fraction, Color track, Color fill);
// The thin rule between two days of a week chart.
View dayRule(Color color);

}  // namespace glanceboard::views
