// Category samples as a writer builds them for the health store: the sleep-analysis values, the
// category types, the sample itself with its metadata, and the time-zone metadata key.
//
// Stands in for the platform health store's category-value enumeration of sleep analysis, its
// category-type lookup by identifier and its category-sample value. A `CategorySample` is only a
// value until someone saves it (`asSample()` gives the store's own `Sample` for that); building one
// touches no store. Metadata values keep their kind (text, number, integer, truth value, date).
#pragma once

#include "platform/health/HealthTypes.h"
#include "platform/time/Date.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::health {

// The sleep-analysis category values with the platform's raw values.
enum class CategoryValueSleepAnalysis : std::int64_t {
  inBed = sleep_analysis::inBed,
  asleepUnspecified = sleep_analysis::asleepUnspecified,
  awake = sleep_analysis::awake,
  asleepCore = sleep_analysis::asleepCore,
  asleepDeep = sleep_analysis::asleepDeep,
  asleepREM = sleep_analysis::asleepREM,
};

inline constexpr std::int64_t rawValue(CategoryValueSleepAnalysis value) { return static_cast<std::int64_t>(value); }
// A raw value outside 0 to 5 names no value.
std::optional<CategoryValueSleepAnalysis> sleepAnalysisValueFromRawValue(std::int64_t raw);

// The metadata key under which a sample carries the time-zone identifier of the place it was
// recorded ("HKTimeZone", the platform's value).
inline constexpr std::string_view kMetadataKeyTimeZone = "HKTimeZone";

using MetadataValue = std::variant<std::string, double, std::int64_t, bool, Date>;
using Metadata = std::map<std::string, MetadataValue>;

// A category sample type, named by its platform identifier.
struct CategoryType {
  SampleType type = SampleType::sleepAnalysis;

  std::string_view identifier() const { return health::identifier(type); }
  bool operator==(const CategoryType&) const = default;
};

// The category type of a category identifier ("HKCategoryTypeIdentifierSleepAnalysis",
// "HKCategoryTypeIdentifierMindfulSession"); absent for a quantity identifier or any other text.
std::optional<CategoryType> categoryType(std::string_view identifier);

// One category sample: a type, an integer value of that type's category, a span and metadata.
struct CategorySample {
  CategoryType type;
  std::int64_t value = 0;
  Date startDate;
  Date endDate;
  Metadata metadata;

  // The store's sample of the same type, value and span (metadata is not kept by the store).
  Sample asSample(SourceRevision source) const;
  bool operator==(const CategorySample&) const = default;
};

}  // namespace platform::health
