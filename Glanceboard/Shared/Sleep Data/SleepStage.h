// The widgets' four sleep stages and the share of a night each is recommended to take.
//
// `SleepStage` is the raw value stored in the shared-defaults records (0 deep, 1 light, 2 REM,
// 3 awake), the colour token of a stage in the stage diagram and its localised titles.
// `SleepStageAnalyzer` gives the recommended shares by age category and for naps. The notification
// extensions compile this file too; the stage's colour itself is resolved by the widget extension,
// which links the interface kit (`SleepStageColor.h`).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/time/Date.h"

namespace glanceboard {

enum class SleepStage : std::uint8_t { deepSleep = 0, lightSleep = 1, rem = 2, awake = 3 };

// deep, light, REM, awake: the case order.
inline constexpr std::array<SleepStage, 4> allSleepStages = {SleepStage::deepSleep, SleepStage::lightSleep,
                                                             SleepStage::rem, SleepStage::awake};

inline constexpr int rawValue(SleepStage stage) { return static_cast<int>(stage); }
// A raw value outside 0 to 3 makes no stage.
std::optional<SleepStage> sleepStageFromRawValue(long long raw);

// The stage's colour token as the interface kit's case index (`Kit::Color`): skyBlue, greenMoss,
// magenta, brightOrange.
int colorTokenIndex(SleepStage stage);

std::string localizedTitle(SleepStage stage);
std::string localizedUpperCasedTitle(SleepStage stage);
std::string scoreAnalysisLocalizedTitle(SleepStage stage);
std::string localizedUpperCasedTitleForWatchReport(SleepStage stage);

// One of the four, drawn uniformly.
SleepStage randomSleepStage();

// The lowest and highest recommended share of the night, fractions from 0 to 1.
struct RecommendedRange {
  double min = 0;
  double max = 0;
  bool operator==(const RecommendedRange&) const = default;
};

struct SleepStageAnalyzer {
  enum class AgeCategory { youngAdult, olderAdult, senior };

  // Whole years from the birth date to now: under 50 (or none, or negative) young adult, 50 to 64
  // older adult, 65 and more senior.
  static AgeCategory ageCategoryFrom(std::optional<platform::Date> birthDate);
  static RecommendedRange recommendedRange(SleepStage stage, std::optional<platform::Date> birthDate, bool isNap);
};

RecommendedRange recommendedRange(SleepStage stage, std::optional<platform::Date> birthDate);
RecommendedRange napRecommendedRange(SleepStage stage);

}  // namespace glanceboard
