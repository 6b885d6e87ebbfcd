// Values of the health store: sample types, units, sources, devices, samples and query errors.
//
// Stands in for the platform health store's object model. A `Sample` carries its value in its type's
// own unit (count/min for heart rate, kcal for active energy, minutes for stand time) or, for the two
// category types, the integer category value. Types are named by the platform's identifiers
// ("HKQuantityTypeIdentifierHeartRate", ...), which is also how imports and exports spell them.
#pragma once

#include "platform/base/Result.h"
#include "platform/time/Date.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::health {

// The five sample types the store knows. The numbers are stored in the database: never renumber.
enum class SampleType : int {
  heartRate = 1,
  activeEnergyBurned = 2,
  appleStandTime = 3,
  sleepAnalysis = 4,
  mindfulSession = 5,
};

inline constexpr SampleType kAllSampleTypes[] = {SampleType::heartRate, SampleType::activeEnergyBurned,
                                                 SampleType::appleStandTime, SampleType::sleepAnalysis,
                                                 SampleType::mindfulSession};

// The platform identifier of a type, e.g. "HKCategoryTypeIdentifierSleepAnalysis".
std::string_view identifier(SampleType type);
// The type of a platform identifier; absent for any other text.
std::optional<SampleType> sampleTypeForIdentifier(std::string_view identifier);
bool isQuantityType(SampleType type);

// Units in which quantities are read. Each quantity type has one unit; category types have none.
enum class Unit { countPerMinute, kilocalorie, minute };
std::optional<Unit> unitFor(SampleType type);
// "count/min", "kcal", "min".
std::string_view unitText(Unit unit);

// Category values of sleep analysis; mindful sessions carry 0 ("not applicable").
namespace sleep_analysis {
inline constexpr std::int64_t inBed = 0;
inline constexpr std::int64_t asleepUnspecified = 1;
inline constexpr std::int64_t awake = 2;
inline constexpr std::int64_t asleepCore = 3;
inline constexpr std::int64_t asleepDeep = 4;
inline constexpr std::int64_t asleepREM = 5;
}  // namespace sleep_analysis

enum class AuthorizationStatus : int { notDetermined = 0, sharingDenied = 1, sharingAuthorized = 2 };

// The app or device that wrote a sample. Sources compare by name, then bundle identifier.
struct Source {
  std::string name;
  std::string bundleIdentifier;

  auto operator<=>(const Source&) const = default;
  bool operator==(const Source&) const = default;
};

struct SourceRevision {
  Source source;
  std::optional<std::string> version;
  std::optional<std::string> productType;  // hardware identifier of the writing device, e.g. "Watch6,1"

  // A one-line text naming the source, its bundle, version and product type, for logs.
  std::string description() const;
  bool operator==(const SourceRevision&) const = default;
};

struct Device {
  std::optional<std::string> model;
  std::optional<std::string> manufacturer;

  bool operator==(const Device&) const = default;
};

struct Sample {
  SampleType type = SampleType::heartRate;
  Date startDate;
  Date endDate;
  double value = 0.0;  // in `unitFor(type)`, or the category value
  SourceRevision sourceRevision;
  std::optional<Device> device;
  bool wasUserEntered = false;

  bool isCategory() const { return !isQuantityType(type); }
  std::int64_t categoryValue() const { return static_cast<std::int64_t>(value); }
  bool operator==(const Sample&) const = default;
};

}  // namespace platform::health
