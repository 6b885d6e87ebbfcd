/*
 * Maps sample types to platform identifiers, units and back, and renders a source revision for
 * logs. The switch in identifier() is the one table of spellings: the reverse lookup searches
 * through it, so the two directions cannot disagree.
 */
#include "platform/health/HealthTypes.h"

namespace platform::health {

std::string_view identifier(SampleType type) {
  switch (type) {
    case SampleType::heartRate:
      return "HKQuantityTypeIdentifierHeartRate";
    case SampleType::activeEnergyBurned:
      return "HKQuantityTypeIdentifierActiveEnergyBurned";
    case SampleType::appleStandTime:
      return "HKQuantityTypeIdentifierAppleStandTime";
    case SampleType::sleepAnalysis:
      return "HKCategoryTypeIdentifierSleepAnalysis";
    case SampleType::mindfulSession:
      return "HKCategoryTypeIdentifierMindfulSession";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; without a default
  // case, compilers can warn when a new type is left out.
  return "";
}

std::optional<SampleType> sampleTypeForIdentifier(std::string_view text) {
  // A type missing from kAllSampleTypes would never be found here, even with a case above.
  // Matching is exact and case-sensitive.
  for (SampleType type : kAllSampleTypes) {
    if (identifier(type) == text) {
      return type;
    }
  }
  return std::nullopt;
}

bool isQuantityType(SampleType type) {
  return type == SampleType::heartRate || type == SampleType::activeEnergyBurned ||
         type == SampleType::appleStandTime;
}

std::optional<Unit> unitFor(SampleType type) {
  switch (type) {
    case SampleType::heartRate:
      return Unit::countPerMinute;
    case SampleType::activeEnergyBurned:
      return Unit::kilocalorie;
    case SampleType::appleStandTime:
      return Unit::minute;
    // Must stay the complement of isQuantityType().
    case SampleType::sleepAnalysis:
    case SampleType::mindfulSession:
      break;
  }
  return std::nullopt;
}

std::string_view unitText(Unit unit) {
  switch (unit) {
    case Unit::countPerMinute:
      return "count/min";
    case Unit::kilocalorie:
      return "kcal";
    case Unit::minute:
      return "min";
  }
  return "";
}

std::string SourceRevision::description() const {
  std::string text = "<SourceRevision name \"" + source.name + "\", bundle " + source.bundleIdentifier;
  // An absent part is dropped together with its label.
  if (version) {
    text += ", version " + *version;
  }
  if (productType) {
    text += ", productType " + *productType;
  }
  return text + ">";
}

}  // namespace platform::health
