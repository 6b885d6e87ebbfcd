// The insight kinds of the discover notifications, the text form of each kind's payload and its
// parsers, the note figures, and the sender's styled and plain body texts.
//
// Parsers return nothing for text they cannot read; nothing here throws or logs. Localised texts
// come from the "DiscoverLocalizable" table; templates are filled with the safe "%@"/"%n$@" filler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Leafcast/Business Logic/AttributedText.h"
#include "Leafcast/Business Logic/SleepDurationTrend.h"
#include "TovrelKit/Kit.h"
#include "platform/format/Format.h"

namespace leafcast {

enum class DiscoverInsight : std::int64_t {
  caloriesVsSleepQuality = 1,
  weeklyNotePositiveImpactOnSleepQuality = 3,
  significantSleepDurationTrend = 27,
  weeklyNoteNegativeImpactOnSleepQuality = 28,
  optimalBedtime = 29,
};

namespace insight {

std::optional<DiscoverInsight> fromRawValue(std::int64_t rawValue);
const std::vector<DiscoverInsight>& allCases();
int minSessionCountForAlgorithm(DiscoverInsight insight);
std::string debugTitle(DiscoverInsight insight);
std::optional<std::string> title(DiscoverInsight insight);
std::optional<tovrel::Kit::Font> titleFont(DiscoverInsight insight);
std::string notificationBody(DiscoverInsight insight);

struct CaloriesAndQuality {
  std::int64_t calories = 0;
  double quality = 0;  // a fraction: 0.87 is 87 %
  bool operator==(const CaloriesAndQuality&) const = default;
};
struct SleepNoteImpact {
  std::string sleepNote;
  double impact = 0;  // a fraction
  bool operator==(const SleepNoteImpact&) const = default;
};

// "2100-87": the integers among the "-"-separated pieces, exactly two of them.
std::optional<CaloriesAndQuality> decodeCaloriesAndQuality(const std::string& text);
// "Coffee=15": the note (which may itself hold "=") and its impact in whole percent.
std::optional<SleepNoteImpact> decodeSleepNoteImpact(const std::string& text);
std::optional<SignificantSleepDurationTrendData> decodeSignificantSleepDuration(const std::string& dataString);

// The shared percent formatter (multiplier 100, no fraction digits), replaceable.
platform::format::NumberFormatter percentFormatter();
void setPercentFormatter(platform::format::NumberFormatter formatter);

// The styled body for one appearance (`isCurrentThemeClassic`: the light one; none where the kind
// needs to know).
std::optional<AttributedText> createAttributedSubtitleString(DiscoverInsight insight,
                                                             const std::optional<std::string>& payload,
                                                             bool isInDetails, std::optional<bool> isCurrentThemeClassic);
std::vector<std::string> createWatchSubtitleStrings(DiscoverInsight insight, const std::optional<std::string>& payload);

}  // namespace insight

struct DiscoverInsightModel {
  DiscoverInsight insight;
  std::int64_t priority = 0;
  bool operator==(const DiscoverInsightModel&) const = default;
};

// The insight's raw value, then the priority.
std::size_t hashValue(const DiscoverInsightModel& model);

// The figures of a note insight; empty texts when the payload does not parse.
struct DiscoverNoteDetail {
  std::string name;
  std::string percent;
  bool isPositive = false;

  DiscoverNoteDetail() = default;
  DiscoverNoteDetail(const std::optional<std::string>& payload, bool isPositive);

  tovrel::Kit::Color noteInsightBackgroundColor(bool isClassic) const;
  tovrel::Kit::Color noteNameForegroundColor(bool isClassic) const;
  tovrel::Kit::Color noteInsightPercentColor(bool isClassic) const;

  static platform::format::NumberFormatter percentFormatter();
  static void setPercentFormatter(platform::format::NumberFormatter formatter);

  bool operator==(const DiscoverNoteDetail&) const = default;
};

}  // namespace leafcast

template <>
struct std::hash<leafcast::DiscoverInsightModel> {
  std::size_t operator()(const leafcast::DiscoverInsightModel& model) const { return leafcast::hashValue(model); }
};
