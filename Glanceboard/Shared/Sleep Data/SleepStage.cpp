/*
 * Maps a sleep stage to its colour index, its titles and its recommended share of a night or nap.
 * Raw numbers are turned into stages by a range-checked conversion, and the lookups then switch
 * over the four cases. The recommended share depends on the stage and, for nights, on an age
 * category computed from the birth date and the current clock, so the same birth date can give
 * another range later. The free range functions forward to the analyzer with the nap flag fixed.
 */
#include "Glanceboard/Shared/Sleep Data/SleepStage.h"

#include <random>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"

namespace glanceboard {

// The range check has to come before the cast: the enum is stored in 8 bits, so a raw 256 would
// otherwise wrap to 0 and pass for deep sleep.
std::optional<SleepStage> sleepStageFromRawValue(long long raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<SleepStage>(raw);
}

int colorTokenIndex(SleepStage stage) {
  // Kit::Color case indices; fixed across deliverables.
  switch (stage) {
    case SleepStage::deepSleep: return 98;   // skyBlue
    case SleepStage::lightSleep: return 57;  // greenMoss
    case SleepStage::rem: return 72;         // magenta
    case SleepStage::awake: return 27;       // brightOrange
  }
  // Reached only by a value outside the four cases, which gets the same index as awake.
  return 27;
}

std::string localizedTitle(SleepStage stage) {
  switch (stage) {
    case SleepStage::deepSleep: return localizedString("sleepstage.deepsleep");
    case SleepStage::lightSleep: return localizedString("sleepstage.lightsleep");
    case SleepStage::rem: return localizedString("sleepstage.rem");
    case SleepStage::awake: return localizedString("sleepstage.awake");
  }
  return {};
}

std::string localizedUpperCasedTitle(SleepStage stage) {
  switch (stage) {
    case SleepStage::deepSleep: return localizedString("general.label.deepSleep.capitalized");
    case SleepStage::lightSleep: return localizedString("general.label.lightSleep.capitalized");
    case SleepStage::rem: return localizedString("general.label.rem.capitalized");
    case SleepStage::awake: return localizedString("general.label.awake.capitalized");
  }
  return {};
}

namespace {
// REM has its own text here, looked up with an extra "SleepDiaryLocalizable" argument that the
// other titles do not pass.
std::string remExplanationTitle() {
  return localizedString("sleepAnalysis.explanationDialog.remTitle", "SleepDiaryLocalizable");
}
}  // namespace

std::string scoreAnalysisLocalizedTitle(SleepStage stage) {
  return stage == SleepStage::rem ? remExplanationTitle() : localizedTitle(stage);
}

std::string localizedUpperCasedTitleForWatchReport(SleepStage stage) {
  return stage == SleepStage::rem ? remExplanationTitle() : localizedUpperCasedTitle(stage);
}

// The generator is seeded once per thread and kept between calls, so threads share no state and
// need no lock. Both bounds of the distribution are inclusive, which keeps the cast within the
// four stages.
SleepStage randomSleepStage() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 3);
  return static_cast<SleepStage>(pick(generator));
}

SleepStageAnalyzer::AgeCategory SleepStageAnalyzer::ageCategoryFrom(std::optional<platform::Date> birthDate) {
  if (!birthDate) return AgeCategory::youngAdult;
  const auto years =
      Calendar::current().difference(CalendarUnit::year, *birthDate, platform::currentClock().now());
  // A difference the calendar cannot give counts as young adult, like a missing birth date.
  if (!years || *years < 50) return AgeCategory::youngAdult;
  if (*years < 65) return AgeCategory::olderAdult;
  return AgeCategory::senior;
}

RecommendedRange SleepStageAnalyzer::recommendedRange(SleepStage stage, std::optional<platform::Date> birthDate,
                                                      bool isNap) {
  // Naps are settled before the age is looked at, so the birth date has no effect on them.
  if (isNap) {
    switch (stage) {
      case SleepStage::deepSleep: return {0.10, 0.40};
      case SleepStage::lightSleep: return {0.25, 0.55};
      case SleepStage::rem: return {0.05, 0.15};
      case SleepStage::awake: return {0.00, 0.10};
    }
  }
  // A sleeper of 52 is an older adult and gets 0.15 to 0.30 for deep sleep or REM; at 49 the lower
  // bound is 0.18.
  const AgeCategory category = ageCategoryFrom(birthDate);
  switch (stage) {
    case SleepStage::deepSleep:
    case SleepStage::rem:
      switch (category) {
        case AgeCategory::youngAdult: return {0.18, 0.30};
        case AgeCategory::olderAdult: return {0.15, 0.30};
        case AgeCategory::senior: return {0.12, 0.30};
      }
      break;
    case SleepStage::lightSleep:
      // Only young adults have the tighter upper bound of 0.45; the two older categories share
      // 0.55.
      return category == AgeCategory::youngAdult ? RecommendedRange{0.25, 0.45} : RecommendedRange{0.25, 0.55};
    case SleepStage::awake: return {0.00, 0.15};
  }
  return {};
}

RecommendedRange recommendedRange(SleepStage stage, std::optional<platform::Date> birthDate) {
  return SleepStageAnalyzer::recommendedRange(stage, birthDate, false);
}

RecommendedRange napRecommendedRange(SleepStage stage) {
  return SleepStageAnalyzer::recommendedRange(stage, std::nullopt, true);
}

}  // namespace glanceboard
