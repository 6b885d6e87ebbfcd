/*
 * Turns a notification's payload into finished texts, a diagram and a height, without touching a
 * view. sleepReportContent makes the user info string-keyed, decodes a report from it and passes
 * that to SleepReportContent::of; if either of the first two steps fails, the empty state is
 * returned. SleepReportContent::of reads the locale once, so the figures of one report are
 * formatted alike.
 */
#include "Dawnsheet/SleepReportContent.h"

#include <cmath>

#include "Dawnsheet/Utils/Extensions/Foundation Types/StringHelpers.h"
#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "platform/format/Format.h"

namespace dawnsheet {

namespace format = platform::format;

namespace {

// The value is tested before formatting, so an absent, infinite or NaN figure gives the dash, as
// does a formatter that returns nothing.
std::string heartRateText(const std::optional<double>& value, const std::string& locale) {
  if (!value || !std::isfinite(*value)) return kMissingFigure;
  format::NumberFormatter formatter;
  formatter.locale = locale;
  formatter.maximumFractionDigits = 0;
  return formatter.string(*value).value_or(kMissingFigure);
}

}  // namespace

SleepReportContent SleepReportContent::of(const CodableSleepReport& report) {
  const std::string locale = glanceboard::currentEnvironment().locale;
  SleepReportContent content;
  content.maxHeartRate = heartRateText(report.watchReport.hrMax, locale);
  content.minHeartRate = heartRateText(report.watchReport.hrMin, locale);
  // This text comes from hrAvg, while avgHeartRate() further down decides whether the row shows at
  // all.
  content.averageHeartRate = heartRateText(report.watchReport.hrAvg, locale);

  format::NumberFormatter percent;
  percent.locale = locale;
  percent.numberStyle = format::NumberStyle::percent;
  percent.maximumFractionDigits = 0;
  content.sleepQualityValue = percent.string(static_cast<double>(report.sleepQuality)).value_or("");

  content.sessionBounds =
      glanceboard::timeOnlyIntervalString(report.startTime, report.endTime, format::DateStyle::short_, locale);

  if (report.img) {
    // A decoding error is dropped here: the diagram stays empty and the rest of the report is
    // still shown.
    auto diagram = decodePayloadImage(*report.img);
    if (diagram) content.diagram = std::move(diagram).value();
  }

  format::DurationFormatter duration;
  duration.locale = locale;
  duration.unitsStyle = format::UnitsStyle::abbreviated;
  duration.allowedUnits = format::unitHour | format::unitMinute;
  duration.zeroFormattingBehavior = format::ZeroFormattingBehavior::pad;
  const auto asleep = duration.string(report.timeAsleep);
  content.timeAsleep =
      asleep ? NSLocalizedString("sleepreport.asleep.time", std::string("NotificationLocalizable"), "", {*asleep}) : "";

  // A NaN average counts as no average.
  const double average = report.avgHeartRate();
  // The negated form matters: NaN fails every comparison, so average <= 0 would let it through as
  // a real figure. Zero and negative averages hide the row as well, and the height follows the
  // same flag.
  content.heartRateHidden = !(average > 0);
  content.height = content.heartRateHidden ? kSleepReportHeightWithoutHeartRate : kSleepReportContentHeight;
  return content;
}

SleepReportContent sleepReportContent(const platform::notifications::Notification& notification) {
  const auto userInfo = platform::notifications::stringKeyed(notification.request.content.userInfo);
  if (!userInfo) return SleepReportContent::empty();
  auto report = CodableSleepReport::fromDictionary(*userInfo);
  if (!report) return SleepReportContent::empty();
  return SleepReportContent::of(report.value());
}

}  // namespace dawnsheet
